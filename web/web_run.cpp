// The page's Calculate: the request the page hands over, the run, and the error it ended with.
#include "calc/calc_error.h"
#include "calc/run/calculation_run.h"
#include "calc/run/request_fields.h"
#include "calc/run/run_summary.h"
#include "web/page_text.h"
#include "web/web_window.h"

#include <emscripten.h>

#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace cadrimo::web {

namespace {

// The in-memory folder that holds the page's include files for as long as the page is open.
constexpr const char* kFolder = "/cadrimo";

// The run is suspended while a notice waits, so it takes its request and leaves its error here
// rather than in arguments and results that the caller would release meanwhile.
TCalcRequest request;
std::string lastError;
std::string lastErrorFile; // the include file the error is about, if any
// The field the run's last box (an input notice or the error) was about, if any.
std::string_view lastInput;
// What the last run came to, where it came to results: neither bad input nor an error.
std::optional<TRunOutcome> lastResults;
std::string lastSummary;

// The request's text for the field of that name, or null.
std::string* RequestText(std::string_view control) {
    for (const TRequestField& field : kRequestFields) {
        if (field.control == control) {
            return &(request.*field.text);
        }
    }
    return nullptr;
}

} // namespace

} // namespace cadrimo::web

// The page's request, field by field: `text` is the field's UTF-8 bytes, `size` of them (a NUL
// among them kept).
extern "C" EMSCRIPTEN_KEEPALIVE void cadrimo_set_field(const char* field, const char* text,
                                                       int size) {
    if (std::string* place = cadrimo::web::RequestText(field)) {
        place->assign(text, static_cast<std::size_t>(size));
    }
}

// The selected entry (-1: none) and the decimal separator of the browser's language.
extern "C" EMSCRIPTEN_KEEPALIVE void cadrimo_set_choice(int projectIndex, int decimalSeparator) {
    cadrimo::web::request.projectIndex = projectIndex;
    cadrimo::web::request.decimalSeparator = static_cast<char>(decimalSeparator);
}

extern "C" EMSCRIPTEN_KEEPALIVE const cadrimo::web::TPageText* cadrimo_last_error() {
    return cadrimo::web::PageText(cadrimo::web::lastError);
}

extern "C" EMSCRIPTEN_KEEPALIVE const cadrimo::web::TPageText* cadrimo_last_error_file() {
    return cadrimo::web::PageText(cadrimo::web::lastErrorFile);
}

// The field the last run's input notice or error was about (its control's name), or empty.
extern "C" EMSCRIPTEN_KEEPALIVE const cadrimo::web::TPageText* cadrimo_last_input() {
    return cadrimo::web::PageText(cadrimo::web::lastInput);
}

// What the last run came to, as screen readers hear it, its files written to `folder` (UTF-8, as
// the page names where they went); empty after bad input or an error, which their boxes tell.
extern "C" EMSCRIPTEN_KEEPALIVE const cadrimo::web::TPageText*
cadrimo_run_summary(const char* folder) {
    using namespace cadrimo::web;
    lastSummary = lastResults ? cadrimo::RunSummary(*lastResults, folder) : std::string();
    return PageText(lastSummary);
}

extern "C" EMSCRIPTEN_KEEPALIVE const cadrimo::web::TPageText* cadrimo_folder() {
    return cadrimo::web::PageText(cadrimo::web::kFolder);
}

// Called by the page with ccall's async mode: it returns once the run and all its notices are
// over. An error's text is then in cadrimo_last_error(), empty when the run raised none, and the
// file it is about in cadrimo_last_error_file().
extern "C" EMSCRIPTEN_KEEPALIVE void cadrimo_run() {
    using namespace cadrimo;
    web::lastError.clear();
    web::lastErrorFile.clear();
    web::lastInput = {};
    web::lastResults.reset();
    ::mkdir(web::kFolder, 0777);
    web::TWebWindow window;
    try {
        const TRunOutcome outcome = RunCalculation(web::request, window, web::kFolder);
        if (outcome.noticeInput != nullptr) {
            web::lastInput = outcome.noticeInput->control;
        }
        if (!outcome.endedOnInputNotice) {
            web::lastResults = outcome;
        }
    } catch (const TCalcError& error) {
        web::lastError = error.Text();
        web::lastErrorFile = error.NamesFolder() ? std::string() : error.Path();
        if (const TRequestField* field = InputOf(error)) {
            web::lastInput = field->control;
        }
    } catch (const std::exception& error) {
        web::lastError = error.what();
    }
}
