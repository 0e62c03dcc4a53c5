// A sound file read for measuring, then measured: any bytes end in a
// measurement or a designer error that names the file, never in a fault.
// The bytes lie in a memory file, read through its path as a recording on
// disk is. What is read is measured against a small taper: the 16', 5 1/3'
// and 8' of every key, at the sample wiring's TGs, every level 150.
#include <cmath>
#include <cstdint>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

#include "core/CellTable.h"
#include "core/DesignerError.h"
#include "core/TableLayout.h"
#include "measure/Measurement.h"
#include "sound/SoundFileDecoder.h"
#include "FuzzCheck.h"

namespace {

struct Tables {
    Tables()
    {
        generators.SetRowCount(zr7::kTgCount + 1);
        taper.SetRowCount(zr7::TaperRow(zr7::kManualDrawbarCount, 0));
        const int offsets[] = {0, 19, 12};
        for (int drawbar = 0; drawbar < 3; ++drawbar) {
            for (int key = 0; key < zr7::kKeysPerDrawbar; ++key) {
                const int row = zr7::TaperRow(drawbar, key);
                taper.SetCell(zr7::kTgColumn, row, std::to_string(key + 13 + offsets[drawbar] > 91 ? key + 1 : key + 13 + offsets[drawbar]));
                taper.SetCell(zr7::SetColumn(zr7::kSet1955), row, "150");
            }
        }
    }
    zr7::CellTable generators{zr7::kGeneratorColumns, 2, 3, 1};
    zr7::CellTable taper{zr7::kTaperColumns, 2, 0, 1};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Tables tables;
    const int fd = ::memfd_create("recording", MFD_CLOEXEC);
    FUZZ_CHECK(fd >= 0);
    FUZZ_CHECK(::write(fd, data, size) == static_cast<ssize_t>(size));
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const zr7::SoundFileLimits limits = zr7::RecordingLimits();
    try {
        const zr7::DecodedSound sound = zr7::DecodeSoundFile(path, limits);
        FUZZ_CHECK(!sound.Samples.empty());
        FUZZ_CHECK(sound.SampleRate >= limits.LowestRate && sound.SampleRate <= limits.HighestRate);
        FUZZ_CHECK(sound.Channels >= 1);
        for (const float sample : sound.Samples)
            FUZZ_CHECK(std::isfinite(sample));
        FUZZ_CHECK(sound.ClippedFrames >= 0 && sound.ClippedFrames <= static_cast<int64_t>(sound.Samples.size()));

        const zr7::Measurement measurement =
            zr7::MeasureRecording(sound, tables.generators, tables.taper, false, zr7::MeasureSetup{});
        FUZZ_CHECK(std::isfinite(measurement.SpeedRatio) && measurement.SpeedRatio > 0.75 &&
                   measurement.SpeedRatio < 1.33);
        FUZZ_CHECK(!measurement.Keys.empty());
        for (const zr7::MeasuredKey& key : measurement.Keys)
            FUZZ_CHECK(key.Key >= 0 && key.Key < 61 && std::isfinite(key.LevelDb));
        for (const zr7::MeasuredWire& wire : measurement.Wires)
            FUZZ_CHECK(std::isfinite(wire.Taper) && wire.Taper >= 0);
    } catch (const zr7::DesignerError& error) {
        FUZZ_CHECK(!error.Message().empty());
        FUZZ_CHECK(error.FileName().empty() || error.FileName() == path);
    }
    ::close(fd);
    return 0;
}
