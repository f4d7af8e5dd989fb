#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace cadrimo {

// The labels whose instructions open and close the firmware's gate.
struct TGateLabels {
    std::string open = "gate_open";
    std::string close = "gate_close";
};

// Why a gate could not be measured. `aboutFirmware`: the text is about the .cod, whose name
// goes before it.
class TGateError : public std::runtime_error {
public:
    TGateError(const std::string& text, bool aboutFirmware)
        : std::runtime_error(text), aboutFirmware_(aboutFirmware) {}
    bool AboutFirmware() const { return aboutFirmware_; }

private:
    bool aboutFirmware_;
};

// Whether `name` is an assembler identifier, safe to give gpsim as a label.
bool IsLabelName(const std::string& name);

// The processor a .cod of gpasm was built for ("p16f628a"); throws TGateError when `bytes` are
// no .cod.
std::string CodProcessor(const std::string& bytes);

// Simulates the firmware `cod` in gpsim from reset and gives the cycles from the instruction at
// labels.open to the one at labels.close; each must be reached within `bound` cycles (of reset,
// then of the gate's opening) and the whole run within `seconds`.
std::uint64_t MeasureGate(const std::filesystem::path& cod, const TGateLabels& labels,
                          std::uint64_t bound, double seconds);

} // namespace cadrimo
