// Writes the seed corpus of the run fuzzer: one input per way through a run. The files in
// fuzz/corpus come from here:  build-fuzz/fuzz/cadrimo_fuzz_seeds fuzz/corpus

#include "fuzz/fuzz_input.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using cadrimo::TCalcRequest;

// The name is also the file name in the corpus folder. It is kept as a pointer, so it must outlive
// the seed, as a string literal does.
struct TSeed {
    const char* name;
    TCalcRequest request;
};

// The window's defaults with `project` selected, then `edit` applied.
TSeed Seed(const char* name, int project, const std::function<void(TCalcRequest&)>& edit = {}) {
    TCalcRequest request;
    request.projectIndex = project;
    // Calling an empty std::function throws, and seeds that keep the defaults pass none.
    if (edit) {
        edit(request);
    }
    return {name, request};
}

// Gives an empty text when `times` is 0 or less.
std::string Repeated(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) {
        repeated += text;
    }
    return repeated;
}

// The names must differ from each other, because main writes one file for each and a repeated name
// would replace the earlier seed. Every text must also fit kMaxFuzzTextLength, or EncodeRequest
// throws: the longest here is 256 characters of four bytes, 1024 bytes against a limit of 1100.
// Each seed starts from a fresh request and sets only what its case needs, so the other fields
// follow the defaults of TCalcRequest.
std::vector<TSeed> Seeds() {
    return {
        // Every project with its usual inputs.
        Seed("all-led-defaults", 0),
        Seed("vhf-uhf-256", 1, [](auto& r) { r.predividerText = "256"; }),
        Seed("vhf-uhf-64", 2, [](auto& r) { r.predividerText = "64"; }),
        Seed("vhf-uhf-128", 3, [](auto& r) { r.predividerText = "128"; }),
        Seed("8-digit-led", 4, [](auto& r) { r.xtalText = "4"; }),
        Seed("2-dot-led", 5),
        Seed("atv-128", 6, [](auto& r) { r.ifText = "38.9"; }),
        Seed("atv-256", 7, [](auto& r) { r.xtalText = "4"; }),
        Seed("led-n", 8,
             [](auto& r) {
                 r.xtalText = "4";
                 r.predividerText = "3";
             }),
        Seed("all-lcd", 9),
        Seed("lcd-n-big", 10,
             [](auto& r) {
                 r.xtalText = "20";
                 r.predividerText = "400";
             }),
        // Two bands, the first without a solution.
        Seed("two-band-first-not-found", 3,
             [](auto& r) {
                 // Only the crystal and the first expected value are changed. The UHF texts keep
                 // their defaults, so the second band is still searched with usual values.
                 r.xtalText = "20";
                 r.expectedText = "2000000";
             }),
        // Number texts: units, a decimal comma, a leading point, a second point.
        Seed("xtal-comma-unit", 0, [](auto& r) { r.xtalText = "10,5 MHz"; }),
        Seed("if-leading-point", 0, [](auto& r) { r.ifText = ".455"; }),
        Seed("observed-two-points", 0,
             [](auto& r) {
                 // The second point is in the expected text, while the observed text is a plain
                 // number, so only one side of the pair is odd.
                 r.expectedText = "1.2.3";
                 r.observedText = "12";
             }),
        // The input notices.
        Seed("xtal-empty", 0, [](auto& r) { r.xtalText = ""; }),
        Seed("predivider-empty", 0, [](auto& r) { r.predividerText = ""; }),
        Seed("predivider-two-points", 0, [](auto& r) { r.predividerText = "1.2.3"; }),
        Seed("xtal-below-range", 0, [](auto& r) { r.xtalText = "0.49"; }),
        Seed("ratio-zero", 0, [](auto& r) { r.expectedText = ""; }),
        Seed("no-project", -1),
        // The errors.
        Seed("predivider-fraction", 0, [](auto& r) { r.predividerText = "2.5"; }),
        Seed("predivider-decimal-comma", 0,
             [](auto& r) {
                 // The separator is set together with the text, so that "2,5" is read with the
                 // comma as its decimal sign. EncodeRequest stores it as an odd byte 1, and
                 // decoding brings it back.
                 r.decimalSeparator = ',';
                 r.predividerText = "2,5";
             }),
        Seed("predivider-trailing-blank", 0, [](auto& r) { r.predividerText = " 12 "; }),
        Seed("led-n-overflow", 8, [](auto& r) { r.predividerText = "85900"; }),
        Seed("lcd-n-target-range", 10,
             [](auto& r) {
                 // One less than the predivider of the "led-n-overflow" seed, and for another
                 // project, so the two cases should be changed with care for each other.
                 r.xtalText = "20";
                 r.predividerText = "85899";
             }),
        Seed("field-too-long", 0, [](auto& r) { r.observedUText = std::string(256, '1'); }),
        // The limit counts characters, not bytes; stray bytes count one each.
        Seed("field-multibyte-longest", 0,
             [](auto& r) { r.observedUText = Repeated("\xC2\xB5", 255); }),
        Seed("field-multibyte-too-long", 0,
             [](auto& r) { r.observedUText = Repeated("\xF0\x9F\x98\x80", 256); }),
        Seed("field-stray-bytes", 0,
             [](auto& r) { r.observedUText = Repeated("\xE2\x82", 127) + "\xF4\x90"; }),
        Seed("ratio-quote-multibyte", 0,
             [](auto& r) {
                 // Mixes characters of one, two and four bytes. The space after \xB5 also ends
                 // that hex escape, which would otherwise take in any hex digit that followed.
                 r.xtalText = "10\xC2\xB5 \xC3\xA9\xF0\x9F\x98\x80";
                 r.expectedText = "";
             }),
        Seed("if-table-range", 0, [](auto& r) { r.ifText = "99999"; }),
        Seed("if-table-huge", 6, [](auto& r) { r.ifText = std::string(30, '9'); }),
        Seed("ratio-overflow", 0,
             [](auto& r) {
                 // Each number fits a double by itself, but about 1e250 divided by 1e-201 is
                 // 1e451, far beyond the largest double of about 1.8e308. At 250 and 202
                 // characters both texts stay below the 256 that the "field-too-long" seed uses,
                 // so the length is not what stops the run.
                 r.expectedText = std::string(250, '9');
                 r.observedText = "." + std::string(200, '0') + "1";
             }),
        Seed("uhf-ratio-huge", 1,
             [](auto& r) {
                 // The same predivider as the "vhf-uhf-256" seed for this project, so that the
                 // huge UHF value of 1e30 is what sets this case apart.
                 r.predividerText = "256";
                 r.expectedUText = "1" + std::string(30, '0');
             }),
    };
}

} // namespace

// Writes each seed to its own file and stops at the first one that fails, leaving those already
// written. Files in the folder under other names are not removed, so a renamed seed leaves its old
// file behind.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 64;
    }
    const std::filesystem::path dir = argv[1];
    // Creates missing parent folders too, and a folder that already exists is no error.
    std::filesystem::create_directories(dir);
    for (const TSeed& seed : Seeds()) {
        // Goes through the encoder, so the byte layout is defined in one place and the fuzzer
        // decodes each file back to this request.
        const std::string input = cadrimo::fuzzing::EncodeRequest(seed.request);
        // Binary mode matters because the input is raw bytes: translating line ends would change a
        // byte of value 10, which is also how project index 8 is stored. Truncation drops the rest
        // of a longer earlier file.
        std::ofstream out(dir / seed.name, std::ios::binary | std::ios::trunc);
        out.write(input.data(), static_cast<std::streamsize>(input.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", (dir / seed.name).c_str());
            return 1;
        }
    }
    return 0;
}
