// cadrimo-calc's figures of each band's target, before and after its rounding (--json and -v),
// against the reference's own arithmetic.
#include "calc/project_table.h"
#include "calc/run/request_fields.h"
#include "reference/run_numbers.h"
#include "reference/run_prediction.h"
#include "support/process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cadrimo {
namespace {

using nlohmann::json;
using test_support::RunProcess;
using test_support::TProcessResult;
using test_support::TTempDir;
using Args = std::vector<std::string>;

// No case passes a folder option, so the include files of a run land in `dir`, the child's working
// directory.
TProcessResult Calc(const Args& args, const TTempDir& dir) {
    return RunProcess(CADRIMO_CALC_PATH, args, dir.path());
}

struct TTargetCase {
    const char* name;
    int project;
    // Each entry pairs a member of TCalcRequest with its text, so the option and the reference's
    // field come from the same entry and cannot drift apart.
    std::vector<std::pair<std::string TCalcRequest::*, std::string>> fields;
};

// The one request of a case, as the options give it to cadrimo-calc and as the reference reads it.
std::pair<Args, TCalcRequest> RequestOf(const TTargetCase& c) {
    Args args{"--project", std::to_string(c.project)};
    // A field the case leaves out keeps TCalcRequest's default here and is not given on the
    // command line, so the comparison also relies on both sides having the same defaults.
    TCalcRequest request;
    request.projectIndex = c.project;
    // Set before the loop, so that a case which names the predivider itself would override the
    // row's own text.
    request.predividerText = std::string(PredividerTextFor(c.project));
    for (const auto& [text, value] : c.fields) {
        args.push_back("--" + std::string(kRequestFields[FieldIndex(text)].option));
        args.push_back(value);
        request.*text = value;
    }
    return {args, request};
}

// One band's target before rounding (`exact`) and after it (`count`).
struct TReferenceTarget {
    long double exact;
    std::uint32_t count;
};

// The first band comes before the second, the order in which both tests match them by index. A
// target is read without a check of its own, so PredictRun must set it whenever it sets the exact
// figure.
std::vector<TReferenceTarget> ReferenceTargets(const TCalcRequest& request) {
    const reference::TExpectedRun run = reference::PredictRun(request);
    std::vector<TReferenceTarget> targets;
    if (run.exact) {
        targets.push_back({*run.exact, *run.target});
    }
    if (run.exactU) {
        targets.push_back({*run.exactU, *run.targetU});
    }
    return targets;
}

// The -v line the reference's figures give, formatted by the C library.
std::string VerboseLine(const TReferenceTarget& target, const std::string& band) {
    std::array<char, 64> exact{};
    std::snprintf(exact.data(), exact.size(), "%.6Lf", target.exact);
    std::array<char, 64> ppm{};
    std::snprintf(ppm.data(), ppm.size(), "%+.3Lf",
                  reference::RoundingPpm(target.count, target.exact));
    // "%+.3Lf" writes a sign even on a value that rounds to nothing. Dropping the first character
    // makes "+0.000" and "-0.000" alike, and both become "0.000"; "+3.100" keeps its sign.
    const std::string error = std::string(ppm.data()).substr(1) == "0.000" ? "0.000" : ppm.data();
    return "cadrimo-calc: " + band + "target " + exact.data() + " cycles, rounded to " +
           std::to_string(target.count) + " (" + error + " ppm)\n";
}

// The first case lies just under a half: 250000.49999925 must become 250000, though a 32-bit float
// would already hold it as 250000.5. In the second, 9999969 / 10000000 gives the factor 0.9999969,
// and 99999.69 goes up to 100000, about 3.1 ppm away.
const TTargetCase kCases[] = {
    // 25000 x 9.99999 x 1.000003 = 250000.4999...
    {"rounds down",
     kAllLed,
     {{&TCalcRequest::xtalText, "9.99999"}, {&TCalcRequest::expectedText, "1000003"}}},
    // 25000 x 4 x 0.9999969 = 99999.69
    {"rounds up",
     kAllLed,
     {{&TCalcRequest::xtalText, "4"},
      {&TCalcRequest::expectedText, "9999969"},
      {&TCalcRequest::observedText, "10000000"}}},
    {"two bands",
     1,
     {{&TCalcRequest::xtalText, "9"},
      {&TCalcRequest::expectedText, "1000001"},
      {&TCalcRequest::expectedUText, "999999"}}},
    {"no solution at its crystal", 4, {{&TCalcRequest::expectedText, "1000007"}}},
    {"LCD",
     9,
     {{&TCalcRequest::xtalText, "10.7"},
      {&TCalcRequest::ifText, "0.455"},
      {&TCalcRequest::expectedText, "999999"}}},
};

TEST(CalcTarget, JsonGivesTheReferenceTargetsBeforeAndAfterTheirRounding) {
    for (const TTargetCase& c : kCases) {
        const auto [args, request] = RequestOf(c);
        const std::vector<TReferenceTarget> expected = ReferenceTargets(request);
        // Without this, a reference that predicts nothing would match an empty "bands" and the
        // case would pass unchecked.
        ASSERT_FALSE(expected.empty()) << c.name;
        const TTempDir dir;
        Args withJson = args;
        withJson.emplace_back("--json");
        // The exit status is not looked at, since a band without a solution still has a target to
        // compare. Output that is no JSON, or has no "bands", throws and fails the test.
        const json bands = json::parse(Calc(withJson, dir).out).at("bands");
        // Fatal, because the loop indexes `bands` by the reference's count.
        ASSERT_EQ(bands.size(), expected.size()) << c.name;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const json& target = bands[i].at("target");
            const TReferenceTarget& want = expected[i];
            EXPECT_EQ(target.at("count").get<std::uint32_t>(), want.count) << c.name;
            // Given to 6 decimals and to 3 decimals of a ppm.
            EXPECT_NEAR(target.at("exact").get<double>(), static_cast<double>(want.exact),
                        0.5e-6 + 1e-9)
                << c.name;
            // The tolerance is half of the last decimal given, 0.0005 ppm, plus a little for
            // binary floating point.
            EXPECT_NEAR(target.at("errorPpm").get<double>(),
                        static_cast<double>(reference::RoundingPpm(want.count, want.exact)),
                        0.5e-3 + 1e-9)
                << c.name;
        }
    }
}

TEST(CalcTarget, VerboseSaysTheSameOnStandardErrorAndChangesNothingElse) {
    for (const TTargetCase& c : kCases) {
        const auto [args, request] = RequestOf(c);
        const std::vector<TReferenceTarget> expected = ReferenceTargets(request);
        std::string lines;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // A band is named only where there are two; a single one starts directly with
            // "target".
            const std::string band =
                expected.size() == 1 ? "" : (i == 0 ? "first band: " : "second band: ");
            lines += VerboseLine(expected[i], band);
        }
        for (const char* mode : {"", "--dry-run", "--json"}) {
            // Separate folders, so that neither run finds files the other wrote.
            const TTempDir plainDir;
            const TTempDir verboseDir;
            Args plainArgs = args;
            // The empty mode is the plain run; passed on, it would reach the program as an empty
            // argument.
            if (*mode != '\0') {
                plainArgs.emplace_back(mode);
            }
            Args verboseArgs = plainArgs;
            verboseArgs.emplace_back("-v");
            const TProcessResult plain = Calc(plainArgs, plainDir);
            const TProcessResult verbose = Calc(verboseArgs, verboseDir);
            // Compared with the plain run and not with 0, as an unsolved band makes both exit with
            // 1.
            EXPECT_EQ(verbose.exitCode, plain.exitCode) << c.name << ' ' << mode;
            EXPECT_EQ(verbose.out, plain.out) << c.name << ' ' << mode;
            EXPECT_EQ(verboseDir.Files(), plainDir.Files()) << c.name << ' ' << mode;
            // After the run, before the line that says nothing was written.
            EXPECT_EQ(verbose.err, lines + plain.err) << c.name << ' ' << mode;
        }
    }
}

} // namespace
} // namespace cadrimo
