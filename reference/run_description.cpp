/*
 * Turns requests, window events and whole run records into plain text, one item to a line.
 * DescribeRecord builds on CallLine for the events, and free text passes through QuoteBytes so
 * that line breaks or odd bytes in it cannot split a line.
 */
#include "reference/run_description.h"

#include <array>
#include <cstdio>
#include <sstream>

namespace cadrimo::reference {

namespace {

const char* OpName(TWindowOp op) {
    switch (op) {
    case TWindowOp::BeginBusyCursor:
        return "BeginBusyCursor";
    case TWindowOp::EndBusyCursor:
        return "EndBusyCursor";
    case TWindowOp::ClearTimingFields:
        return "ClearTimingFields";
    case TWindowOp::ShowTimingFields:
        return "ShowTimingFields";
    case TWindowOp::RefreshWindow:
        return "RefreshWindow";
    case TWindowOp::ShowNotice:
        return "ShowNotice";
    }
    // Reached only by a value outside the listed operations; with no default label, compilers can
    // warn when a new one lacks its case.
    return "?";
}

} // namespace

// Quotes and backslashes are escaped too, so different byte strings never give the same text.
std::string QuoteBytes(std::string_view bytes) {
    std::string text = "\"";
    for (char c : bytes) {
        // Where char is signed, a byte such as 0xE9 would be negative and print as a long octal
        // number; as unsigned it gives \351.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (c == '\n') {
            text += "\\n";
        } else if (c == '\r') {
            text += "\\r";
        } else if (u >= 0x20 && u < 0x7F) {
            text += c;
        } else {
            // Three octal digits always, so that no following digit joins the escape.
            std::array<char, 8> escape{};
            std::snprintf(escape.data(), escape.size(), "\\%03o", u);
            text += escape.data();
        }
    }
    return text + "\"";
}

std::string DescribeRequest(const TCalcRequest& r) {
    std::ostringstream out;
    out << "xtalText = " << QuoteBytes(r.xtalText) << "\n"
        << "ifText = " << QuoteBytes(r.ifText) << "\n"
        << "predividerText = " << QuoteBytes(r.predividerText) << "\n"
        << "expectedText = " << QuoteBytes(r.expectedText) << "\n"
        << "observedText = " << QuoteBytes(r.observedText) << "\n"
        << "expectedUText = " << QuoteBytes(r.expectedUText) << "\n"
        << "observedUText = " << QuoteBytes(r.observedUText) << "\n"
        << "projectIndex = " << r.projectIndex << "\n"
        << "decimalSeparator = '" << r.decimalSeparator << "'\n";
    return out.str();
}

// Leaves out a notice's text, which DescribeRecord adds itself.
std::string CallLine(const TWindowEvent& e) {
    std::string line = OpName(e.op);
    if (e.op == TWindowOp::ShowTimingFields) {
        // to_string yields digits even for 8-bit fields, which a stream would write as characters.
        line += " " + std::to_string(e.set.T1) + " " + std::to_string(e.set.T2) + " " +
                std::to_string(e.set.T3);
        if (e.withT4) {
            line += " " + std::to_string(e.set.T4);
        }
        line += " Z" + std::to_string(e.set.Z);
    }
    return line;
}

// The order is fixed: events, error, input, then files.
std::string DescribeRecord(const TRunRecord& record) {
    std::ostringstream out;
    for (const TWindowEvent& e : record.events) {
        out << CallLine(e);
        if (e.op == TWindowOp::ShowNotice) {
            out << " " << QuoteBytes(e.text);
        }
        out << "\n";
    }
    // Tests whether an error is present, not its text, so an empty message still gets its line.
    if (record.error) {
        out << "error " << QuoteBytes(*record.error) << "\n";
    }
    if (!record.input.empty()) {
        out << "input " << record.input << "\n";
    }
    for (const auto& [name, text] : record.files) {
        out << "file " << name << " " << QuoteBytes(text) << "\n";
    }
    return out.str();
}

} // namespace cadrimo::reference
