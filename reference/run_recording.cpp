/*
 * Runs the calculation once with a window that records its events and gathers what is left:
 * outcome or error, events and files. Exceptions that leave the calculation become fields of the
 * result. The folder is read after the run has ended, so files are collected for a failed run too.
 */
#include "reference/run_recording.h"

#include "calc/calc_error.h"
#include "calc/run/calculation_run.h"
#include "calc/run/request_fields.h"
#include "reference/recording_window.h"
#include "reference/run_description.h"

#include <fstream>
#include <iterator>
#include <typeinfo>

namespace cadrimo::reference {

namespace fs = std::filesystem;

namespace {

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TRecordedRun RecordRun(const TCalcRequest& request, const fs::path& dir) {
    TRecordedRun run;
    TRecordingWindow window;
    try {
        const TRunOutcome outcome = RunCalculation(request, window, dir);
        run.targets = outcome.targets;
        if (outcome.noticeInput != nullptr) {
            run.record.input = outcome.noticeInput->option;
        }
    } catch (const TCalcError& e) {
        run.record.error = e.Text();
        if (const TRequestField* field = InputOf(e)) {
            run.record.input = field->option;
        }
    } catch (const std::exception& e) {
        run.foreignException = std::string(typeid(e).name()) + ": " + QuoteBytes(e.what());
    } catch (...) {
        run.foreignException = "of an unknown type";
    }
    // The window lives outside the try block, so events from before an exception are kept.
    run.record.events = std::move(window.events);
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // is_regular_file follows links, so a link to a plain file needs the second test to count
        // as a stray.
        if (!entry.is_regular_file() || entry.is_symlink()) {
            run.strays.push_back(name);
            continue;
        }
        run.record.files[name] = Contents(entry.path());
    }
    return run;
}

} // namespace cadrimo::reference
