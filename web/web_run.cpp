// The page's Calculate: the request the page hands over, the run, and the error it ended with.
#include "calc/calc_error.h"
#include "calc/run/calculation_run.h"
#include "web/web_window.h"

#include <emscripten.h>
#include <emscripten/bind.h>

#include <string>
#include <sys/stat.h>

namespace cadrimo::web {

namespace {

using emscripten::val;

// The in-memory folder that holds the page's include files for as long as the page is open.
constexpr const char* kFolder = "/cadrimo";

// The run is suspended while a notice waits, so it takes its request and leaves its error here
// rather than in arguments and results that the caller would release meanwhile.
TCalcRequest request;
std::string lastError;
std::string lastErrorFile; // the include file the error is about, if any

void SetRequest(const val& fields) {
    request.xtalText = fields["edtXtal"].as<std::string>();
    request.ifText = fields["edtIF"].as<std::string>();
    request.predividerText = fields["lbledtDivide"].as<std::string>();
    request.expectedText = fields["edtExpected"].as<std::string>();
    request.observedText = fields["edtObserved"].as<std::string>();
    request.expectedUText = fields["edtExpectedU"].as<std::string>();
    request.observedUText = fields["edtObservedU"].as<std::string>();
    request.projectIndex = fields["projectIndex"].as<int>();
    const std::string separator = fields["decimalSeparator"].as<std::string>();
    request.decimalSeparator = separator.size() == 1 ? separator[0] : '.';
}

std::string LastError() {
    return lastError;
}

std::string LastErrorFile() {
    return lastErrorFile;
}

std::string Folder() {
    return kFolder;
}

} // namespace

EMSCRIPTEN_BINDINGS(cadrimo_run) {
    emscripten::function("setRequest", &SetRequest);
    emscripten::function("lastError", &LastError);
    emscripten::function("lastErrorFile", &LastErrorFile);
    emscripten::function("folder", &Folder);
}

} // namespace cadrimo::web

// Called by the page with ccall's async mode: it returns once the run and all its notices are
// over. An error's text is then in lastError(), empty when the run raised none, and the file it
// is about in lastErrorFile().
extern "C" EMSCRIPTEN_KEEPALIVE void cadrimo_run() {
    using namespace cadrimo;
    web::lastError.clear();
    web::lastErrorFile.clear();
    ::mkdir(web::kFolder, 0777);
    web::TWebWindow window;
    try {
        RunCalculation(web::request, window, web::kFolder);
    } catch (const TCalcError& error) {
        web::lastError = error.Text();
        web::lastErrorFile = error.File();
    } catch (const std::exception& error) {
        web::lastError = error.what();
    }
}
