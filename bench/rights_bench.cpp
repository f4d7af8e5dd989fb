// The rights check a replacement goes through (PredictRightsKept, which judges the new file as
// CarryOverRights judges its result) on the largest access ACLs the file systems take, both past
// what the check judges in full: ext4 keeps one in a block (400 named users and 8 named groups
// fit), tmpfs up to 64 KiB (8 150 users and 9 groups); and on one just within it. The ids need
// not belong to anyone. The folders: CADRIMO_BENCH_DISK (default /var/tmp) and
// CADRIMO_BENCH_RAM (default /dev/shm).

#include "output/linux/extended_attributes.h"
#include "output/posix/file_rights.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::uint16_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kGroup = 0x08,
                        kMask = 0x10, kOther = 0x20;
constexpr std::uint32_t kFirstUser = 100000, kFirstGroup = 200000;

void Append(std::string& acl, std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
    char entry[8];
    std::memcpy(entry, &tag, 2);
    std::memcpy(entry + 2, &perm, 2);
    std::memcpy(entry + 4, &id, 4);
    acl.append(entry, sizeof entry);
}

// The stored form of an ACL naming `users` users and `groups` groups, in the kernel's order.
std::string LargeAcl(int users, int groups) {
    std::string acl("\x02\0\0\0", 4);
    Append(acl, kUserObj, 06, 0);
    for (int i = 0; i < users; ++i) {
        Append(acl, kUser, i % 2 == 0 ? 04 : 06, kFirstUser + static_cast<std::uint32_t>(i));
    }
    Append(acl, kGroupObj, 04, 0);
    for (int i = 0; i < groups; ++i) {
        Append(acl, kGroup, i % 2 == 0 ? 04 : 06, kFirstGroup + static_cast<std::uint32_t>(i));
    }
    Append(acl, kMask, 06, 0);
    Append(acl, kOther, 0, 0);
    return acl;
}

std::string FolderOf(const char* variable, const char* fallback) {
    const char* set = std::getenv(variable);
    return set != nullptr && *set != '\0' ? set : fallback;
}

void RightsCheck(benchmark::State& state, const std::string& folder) {
    std::string name = folder + "/cadrimo-rights-bench-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        state.SkipWithError(("cannot make a file in " + folder).c_str());
        return;
    }
    ::unlink(name.c_str());
    const std::string acl =
        LargeAcl(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    struct stat st {};
    if (!cadrimo::SetAttribute(fd, cadrimo::kAccessAclAttribute, acl) || ::fstat(fd, &st) != 0) {
        state.SkipWithError((folder + " takes no ACL this large").c_str());
        ::close(fd);
        return;
    }
    bool kept = false;
    for (auto _ : state) {
        kept = cadrimo::PredictRightsKept(fd, st);
        benchmark::DoNotOptimize(kept);
    }
    state.counters["kept"] = kept;
    ::close(fd);
}

void Sizes(benchmark::internal::Benchmark* b) {
    // The largest ACLs, and about the costliest one still judged in full.
    b->ArgNames({"users", "groups"})->Args({400, 8})->Args({8150, 9})->Args({900, 0});
    b->Unit(benchmark::kMillisecond);
}

const bool kRegistered = [] {
    benchmark::RegisterBenchmark("RightsCheck/disk", RightsCheck,
                                 FolderOf("CADRIMO_BENCH_DISK", "/var/tmp"))
        ->Apply(Sizes);
    benchmark::RegisterBenchmark("RightsCheck/ram", RightsCheck,
                                 FolderOf("CADRIMO_BENCH_RAM", "/dev/shm"))
        ->Apply(Sizes);
    return true;
}();

} // namespace

BENCHMARK_MAIN();
