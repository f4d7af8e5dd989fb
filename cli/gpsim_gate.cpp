/*
 * Measures in gpsim how many cycles a firmware takes from one label to another. MeasureGate reads
 * the .cod, takes the processor's name from its bytes, puts a copy and a command script into a
 * private folder, runs gpsim there and hands the output to GateOf. Script and parser must change
 * together: GateScript echoes kStopMark after each of its two runs and prints the cycle counter
 * next, and Stops looks for exactly that.
 */
#include "cli/gpsim_gate.h"

#include "cli/child_run.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace cadrimo {

namespace {

// The .cod's directory block: the processor's name as a counted string of up to 8 characters.
constexpr std::size_t kProcessorAt = 0x1c5;
constexpr std::size_t kProcessorRoom = 8;

// The names gpsim reads from its own folder: never the user's path, which gpsim's command
// parser would take apart.
constexpr const char* kFirmwareName = "firmware.cod";
constexpr const char* kScriptName = "gate.stc";
// Between the runs, so that each run's output can be told from the next's.
constexpr const char* kStopMark = "@cadrimo-stop";

// The private folder of one simulation, removed with its files.
class TScratchFolder {
public:
    TScratchFolder() : path_(MakePrivateFolder()) {}
    // A copy's destructor would remove the folder while the other object still used it.
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;
    ~TScratchFolder() {
        // With an error code a failed removal is passed over; an exception leaving the destructor
        // would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::string ReadFirmware(const std::filesystem::path& cod) {
    std::ifstream in(cod, std::ios::binary);
    if (!in) {
        throw TGateError("cannot be read", true);
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // An empty file passes here, since the insertion then fails `bytes` and not `in`; CodProcessor
    // turns it away for its size.
    if (!in || in.bad()) {
        throw TGateError("cannot be read", true);
    }
    return bytes.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    // Closing flushes what is still buffered, so a write that fails only then is seen by the test
    // below.
    out.close();
    if (!out) {
        throw std::runtime_error(path.string() + ": cannot be written");
    }
}

// Runs to the opening (the bound counted from reset), then, without the opening's breakpoints,
// to the closing; each run is followed by the mark and the cycle counter.
std::string GateScript(const std::string& processor, const TGateLabels& labels,
                       std::uint64_t bound) {
    std::ostringstream script;
    // "clear 0" and "clear 1" name the first run's two breakpoints in the order they were set. The
    // counter runs on from reset, so the second run stops at 2 * bound: with a bound of 1000 and
    // an opening at 400 it may go on to 2000, and GateOf refuses a gate over 1000.
    script << "processor " << processor << "\nload " << kFirmwareName << "\nbreak c " << bound
           << "\nbreak e " << labels.open << "\nrun\necho " << kStopMark
           << "\ncycles\nclear 0\nclear 1\nbreak c " << 2 * bound << "\nbreak e " << labels.close
           << "\nrun\necho " << kStopMark << "\ncycles\nquit\n";
    return script.str();
}

// The output of each run, and the cycle counter after it.
struct TStop {
    // Whether the run's output says that a breakpoint was hit, which GateOf takes as its label
    // reached.
    bool atBreakpoint = false;
    // Counted from reset, not from the run's start; 0 where no counter could be read.
    std::uint64_t cycles = 0;
};

// The cycle counter as gpsim prints it at `from`: "<decimal> = 0x<hex>"; 0 where it is not.
std::uint64_t CounterAt(const std::string& output, std::size_t from) {
    std::size_t end = from;
    while (end < output.size() && std::isdigit(static_cast<unsigned char>(output[end])) != 0) {
        ++end;
    }
    // The first digit after " = 0x", which is five characters long. It is checked against the size
    // before it is read, so output that breaks off there gives 0. "1234 = 0x4d2" gives 1234.
    const std::size_t hex = end + 5;
    if (end == from || output.compare(end, 5, " = 0x") != 0 || hex >= output.size() ||
        std::isxdigit(static_cast<unsigned char>(output[hex])) == 0) {
        return 0;
    }
    std::uint64_t cycles = 0;
    std::from_chars(output.data() + from, output.data() + end, cycles);
    return cycles;
}

std::vector<TStop> Stops(const std::string& output) {
    std::vector<TStop> stops;
    std::size_t from = 0;
    for (std::size_t mark = output.find(kStopMark); mark != std::string::npos;
         mark = output.find(kStopMark, from)) {
        TStop stop;
        // Only the text since the last mark's line counts, so the first run's breakpoint is not
        // taken for the second's.
        stop.atBreakpoint =
            output.substr(from, mark - from).find("Hit a Breakpoint!") != std::string::npos;
        from = output.find('\n', mark);
        // The counter stands on the line after the mark. Without a line feed `from` is the end of
        // the output, where CounterAt gives 0 and the search finds no further mark.
        from = from == std::string::npos ? output.size() : from + 1;
        stop.cycles = CounterAt(output, from);
        stops.push_back(stop);
    }
    return stops;
}

void CheckLabel(const std::string& output, const std::string& label) {
    // The closing quote belongs to the search, so a longer label that starts the same does not
    // match.
    if (output.find("break cannot be set on '" + label + "'") != std::string::npos) {
        throw TGateError("no label " + label, true);
    }
}

std::string NotReached(const std::string& label, std::uint64_t bound) {
    return label + " not reached in " + std::to_string(bound) + " cycles";
}

std::uint64_t GateOf(const std::string& output, const TGateLabels& labels, std::uint64_t bound,
                     const std::string& processor) {
    // The causes gpsim names itself come first; otherwise they would show up below as the vaguer
    // failures of a missing stop or an unreached label.
    if (output.find("is not a valid processor") != std::string::npos) {
        throw TGateError("gpsim cannot simulate " + processor, true);
    }
    CheckLabel(output, labels.open);
    CheckLabel(output, labels.close);
    const std::vector<TStop> stops = Stops(output);
    if (stops.size() != 2) {
        throw TGateError("gpsim stopped before the gate was measured", true);
    }
    if (!stops[0].atBreakpoint) {
        throw TGateError(NotReached(labels.open, bound), true);
    }
    if (!stops[1].atBreakpoint || stops[1].cycles - stops[0].cycles > bound) {
        throw TGateError(NotReached(labels.close, bound), true);
    }
    // Both counters run from reset, so 400 at the opening and 900 at the closing give a gate of
    // 500.
    return stops[1].cycles - stops[0].cycles;
}

} // namespace

// GateScript puts labels into its lines unquoted, so a name must be one word for the line to stay
// one command.
bool IsLabelName(const std::string& name) {
    const auto word = [](unsigned char c) { return std::isalnum(c) != 0 || c == '_'; };
    return !name.empty() && name.size() <= 255 &&
           (std::isalpha(static_cast<unsigned char>(name[0])) != 0 || name[0] == '_') &&
           std::all_of(name.begin(), name.end(), [&](char c) { return word(c) && c < 0x7f; });
}

std::string CodProcessor(const std::string& bytes) {
    // The length byte and the whole room for the name must be there: 0x1c5 + 1 + 8 is 462 bytes.
    if (bytes.size() < kProcessorAt + 1 + kProcessorRoom) {
        throw TGateError("no .cod file of gpasm", true);
    }
    const std::size_t length = static_cast<unsigned char>(bytes[kProcessorAt]);
    // The length byte can claim up to 255, so it is cut to the room. A length of 7 before
    // "16F628A" gives "p16f628a".
    const std::string name = bytes.substr(kProcessorAt + 1, std::min(length, kProcessorRoom));
    const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 && c < 0x7f;
    });
    if (name.empty() || !plain) {
        throw TGateError("no .cod file of gpasm (no processor named)", true);
    }
    std::string processor = "p" + name;
    for (char& c : processor) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return processor;
}

std::uint64_t MeasureGate(const std::filesystem::path& cod, const TGateLabels& labels,
                          std::uint64_t bound, double seconds) {
    const std::string firmware = ReadFirmware(cod);
    const std::string processor = CodProcessor(firmware);
    // Lives until the function is left, by return or by exception, so the files are there for the
    // whole run and gone afterwards.
    const TScratchFolder scratch;
    WriteFile(scratch.Path() / kFirmwareName, firmware);
    WriteFile(scratch.Path() / kScriptName, GateScript(processor, labels, bound));
    const TChildResult run =
        RunChild({"gpsim", "-i", "-S", "disable", "-c", kScriptName}, scratch.Path(), seconds);
    // A missing gpsim is not the firmware's fault, hence the false. How gpsim exited is not looked
    // at: GateOf judges by the output alone.
    switch (run.end) {
    case TChildEnd::NotFound:
        throw TGateError("--verify needs gpsim (apt install gpsim)", false);
    case TChildEnd::TimedOut:
        // The cast drops the fraction, so a limit of 2.5 shows as "2 s".
        throw TGateError(labels.open + " and " + labels.close + " not both reached in " +
                             std::to_string(static_cast<long long>(seconds)) + " s",
                         true);
    case TChildEnd::Exited:
        break;
    }
    return GateOf(run.output, labels, bound, processor);
}

} // namespace cadrimo
