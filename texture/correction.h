#pragma once

// The colour correction of one colour: pack, to hue, saturation and value,
// turn the hue, scale saturation and value, back to RGB, re-map the
// channels, then contrast, brightness, gain and offset. One skeleton runs
// the steps; the steps come either worked out from the settings or looked
// up in tables filled from those same steps.

#include "host/color_convert.h"
#include "host/extensions.h"

// For functions whose locals must not join a caller's frame, where that
// caller goes on to evaluate sub-textures (which may recurse deeply).
#if defined(__GNUC__)
#define TINTORA_NOINLINE __attribute__((noinline))
#else
#define TINTORA_NOINLINE
#endif
#include "texture/color_pipeline.h"
#include "texture/settings.h"

namespace tintora {

/// Each step of the correction with one set of settings, worked out.
class CorrectionSteps {
public:
    explicit CorrectionSteps(const TintoraSettings& s)
        : hueTurns(double(s.hueOffset) + double(s.hueGain)),
          brightness255(double(s.brightness) * 255.0),
          settings(s),
          sources{s.rSource, s.gSource, s.bSource},
          gains{s.rGain, s.gGain, s.bGain},
          offsets{s.rOffset, s.gOffset, s.bOffset} {}

    int Hue(int h) const { return RotateHue(h, hueTurns); }
    int Sat(int s) const { return settings.mono ? 0 : GainOffset8(s, settings.satGain, settings.satOffset); }
    int Val(int v) const { return GainOffset8(v, settings.valGain, settings.valOffset); }
    /// Output channel c of its input byte.
    float Output(int c, int in) const {
        return OutputChannel(in, settings.contrast, brightness255, gains[c], offsets[c]);
    }
    /// Output channel c of the corrected colour word.
    float Out(int c, DWORD rgb) const { return Output(c, SelectChannel(sources[c], rgb)); }
    int Source(int c) const { return sources[c]; }

private:
    double hueTurns;
    double brightness255;
    const TintoraSettings& settings;
    int sources[3];
    float gains[3];
    float offsets[3];
};

/// The colour packing to `word` through hue, saturation and value with the
/// steps of `steps`, before the output re-maps its channels.
template <class Steps>
DWORD AdjustWord(const Steps& steps, DWORD word) {
    int h, s, v;
    RGBtoHSV(word, &h, &s, &v);
    return HSVtoRGB(steps.Hue(h), steps.Sat(s), steps.Val(v));
}

/// The output channels of the adjusted colour `rgb`; alpha stays.
template <class Steps>
void OutputWord(const Steps& steps, DWORD rgb, ColorRGBA& out) {
    out.r = steps.Out(0, rgb);
    out.g = steps.Out(1, rgb);
    out.b = steps.Out(2, rgb);
}

/// The correction of a colour packing to `word`, with the steps of `steps`.
template <class Steps>
void CorrectWord(const Steps& steps, DWORD word, ColorRGBA& out) {
    OutputWord(steps, AdjustWord(steps, word), out);
}

/// The corrected colour of `src` with settings `s`; alpha passes through.
inline ColorRGBA Correct(const TintoraSettings& s, const ColorRGBA& src) {
    ColorRGBA out = src;
    CorrectWord(CorrectionSteps(s), PackColor(src.r, src.g, src.b), out);
    return out;
}

/// The steps tabulated, for when no slot scales a value: every step after
/// the conversion to hue, saturation and value depends on one 8-bit number
/// only, so the update fills each table once from CorrectionSteps and a
/// sample looks its values up. A number outside 0..255 (which the host's
/// conversion never gives) is worked out from the settings instead.
class FixedCorrection {
public:
    /// Fills the tables in place for settings `s`. A function of its own,
    /// never inlined, so that the tables' working space is not part of the
    /// frame of a caller that goes on to update its sub-textures.
    TINTORA_NOINLINE void Fill(const TintoraSettings& s) {
        settings = s;
        const CorrectionSteps steps(settings);
        for (int x = 0; x < 256; ++x) {
            hue[x] = steps.Hue(x);
            sat[x] = steps.Sat(x);
            val[x] = steps.Val(x);
        }
        for (auto& table : bytesOf) {
            for (DWORD& bytes : table) bytes = 0;
        }
        for (int c = 0; c < 3; ++c) {
            shift[c] = ChannelShift(steps.Source(c));
            const int from = shift[c] / 8;  // the corrected channel output c re-maps
            for (int in = 0; in < 256; ++in) {
                out[c][in] = steps.Output(c, in);
                bytesOf[from][in] |= DWORD(QuantisedByte(out[c][in])) << (8 * c);
            }
        }
    }

    int Hue(int h) const { return InTable(h) ? hue[h] : CorrectionSteps(settings).Hue(h); }
    int Sat(int s) const { return InTable(s) ? sat[s] : CorrectionSteps(settings).Sat(s); }
    int Val(int v) const { return InTable(v) ? val[v] : CorrectionSteps(settings).Val(v); }
    float Out(int c, DWORD rgb) const { return out[c][(rgb >> shift[c]) & 0xff]; }
    /// The three output channels of the corrected colour word as an 8-bit
    /// output holds them (QuantisedByte), red in the low byte: each
    /// corrected channel's byte gives the bytes of the outputs it feeds.
    DWORD OutBytes(DWORD rgb) const {
        return bytesOf[0][rgb & 0xff] | bytesOf[1][(rgb >> 8) & 0xff] | bytesOf[2][(rgb >> 16) & 0xff];
    }
    /// The tables themselves, indexed by values in 0..255.
    const int* HueTable() const { return hue; }
    const int* SatTable() const { return sat; }
    const int* ValTable() const { return val; }

private:
    static bool InTable(int x) { return unsigned(x) < 256u; }

    TintoraSettings settings{};
    int hue[256];       ///< the turned hue of each hue
    int sat[256];       ///< saturation after gain and offset (0 with mono)
    int val[256];       ///< value after gain and offset
    float out[3][256];  ///< each output channel for each input byte
    DWORD bytesOf[3][256];  ///< by corrected channel and its byte: the output bytes it feeds, in place
    int shift[3];       ///< bit position of each output's input channel
};

}  // namespace tintora
