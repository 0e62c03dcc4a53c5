#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zr7 {

// What a measurement tells beside its results, as lines of text, in the
// order told; then the keys missing, and last the wires that share a TG,
// one line for each run of keys whose same drawbars share one. Keys that
// follow one another are told as one range. Times and cents are written
// with the decimal separator in use.
class MeasureFindings {
public:
    void Clipped(int64_t frames);
    void TooShort(double atSeconds, double seconds, double shortest);
    void NoKey(double atSeconds);
    void Repeated(int key, const std::vector<double>& atSeconds);
    void PartialsTooClose(int key, double atSeconds);
    void OffPitch(int key, double atSeconds, int tg, double cents);
    void Missing(int key);
    void Shared(int key, const std::vector<int>& drawbars);

    std::vector<std::string> Lines() const;

private:
    std::vector<std::string> lines_;
    std::vector<int> missing_;
    // By the drawbars that share a TG: the keys where they do.
    std::map<std::vector<int>, std::vector<int>> shared_;
};

}  // namespace zr7
