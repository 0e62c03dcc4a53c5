#pragma once

// The sound of held keys, measured in a recording and in the core's own
// render of the same keys: the amplitude of every TG the keys reach.

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "audio/Recordings.h"
#include "calc/TaperTableView.h"
#include "core/DesignerState.h"
#include "sound/ListenSession.h"
#include "sound/Registration.h"
#include "sound/SoundTestSupport.h"
#include "sound/VoiceTable.h"

namespace zr7::testing {

// The amplitude of every TG the keys reach, by TG, on the first second
// without a gap (on a busy machine a client can miss a cycle, and JACK
// plays silence then).
inline std::map<int, double> Partials(const std::vector<float>& samples, const VoiceTable& voices,
                                      const std::vector<int>& keys, int rate = kDefaultSampleRate)
{
    std::map<int, double> partials;
    const size_t half = static_cast<size_t>(rate / 2);
    const std::optional<size_t> start = GapFreeStretch(samples, 0, samples.size(), 2 * half);
    if (!start) {
        ADD_FAILURE() << "no second without a gap in " << samples.size() << " samples";
        return partials;
    }
    for (const int key : keys) {
        const KeyVoice& voice = voices.Keys[static_cast<size_t>(key)];
        for (int i = 0; i < voice.TgCount; ++i) {
            const int tg = voice.Tgs[static_cast<size_t>(i)];
            partials[tg] =
                MeasurePartial(samples, *start, half, voices.Frequencies[static_cast<size_t>(tg)], rate).Amplitude;
        }
    }
    return partials;
}

// What the sound core renders for the keys with the session's voices, at a rate.
inline std::vector<float> CoreRender(const DesignerState& state, const Registration& registration,
                                     const std::vector<int>& keys, size_t skip, size_t frames,
                                     int rate = kDefaultSampleRate)
{
    ListenSession session(state);
    session.Sound().SetSampleRate(rate);
    session.SetRegistration(registration);
    session.Start();
    for (const int key : keys)
        session.PressKey(key);
    std::vector<float> samples(skip + frames);
    for (size_t done = 0; done < samples.size(); done += 256)
        session.Sound().Render(samples.data() + done, static_cast<int>(std::min<size_t>(256, samples.size() - done)));
    return {samples.begin() + static_cast<long>(skip), samples.end()};
}

// The keys recorded again after the 8' drawbar was pushed in, against
// their partials before (registration 888000000, in the set played): each
// 8' partial gone, below -80 dB of what it was; every other as it was,
// within 0.5 dB.
inline void ExpectEightFootGone(const std::vector<float>& pushedIn, const std::map<int, double>& before,
                                const VoiceTable& voicesBefore, const DesignerState& state, int set,
                                const std::vector<int>& keys, int rate = kDefaultSampleRate)
{
    const std::map<int, double> without = Partials(pushedIn, voicesBefore, keys, rate);
    VoiceTable eightFoot;
    BuildVoiceTable(TaperTableView(state.TaperTable), set, *RegistrationFromText("008000000"), Tuning::Gear,
                    eightFoot);
    const std::map<int, double> eightFootTgs = Partials(pushedIn, eightFoot, keys, rate);
    for (const auto& [tg, amplitude] : without) {
        SCOPED_TRACE("TG " + std::to_string(tg));
        if (eightFootTgs.count(tg) > 0)
            EXPECT_LT(Decibels(amplitude / before.at(tg)), -80) << "an 8' partial";
        else
            EXPECT_NEAR(Decibels(amplitude / before.at(tg)), 0, 0.5);
    }
}

}  // namespace zr7::testing
