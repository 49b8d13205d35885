#pragma once

// The colour spaces of the image preview: the image's own and the look's,
// named from the config the command line uses ($OCIO, else the built-in
// one), and the conversions they make. No widgets here.

#include <optional>

#include <QString>
#include <QStringList>

#include "studio/colour/colour_config.h"
#include "studio/qt/preview_render.h"

namespace studio::qt {

/// The image's colour space and the look's. An empty image space shows the
/// image as it is: graded and shown without any conversion.
struct PreviewSpaces {
    QString image, look;
    bool AsIs() const { return image.isEmpty(); }
    bool operator==(const PreviewSpaces&) const = default;
};

class PreviewColourSpaces {
public:
    /// Reads the config $OCIO names, else takes the built-in one.
    PreviewColourSpaces();

    /// Why no colour space can be offered ($OCIO names a config that cannot
    /// be read); empty when the config is there.
    const QString& Problem() const { return problem; }
    /// The config's colour spaces, in its order; none without a config.
    QStringList Names() const;
    /// `asked` with the names the config gives them: an image space it does
    /// not have shows the image as it is, and a look space it does not have
    /// (or none) is srgb, else the colour-picking role, else its first space.
    PreviewSpaces Known(const PreviewSpaces& asked) const;
    /// What `spaces` convert: into the look's space and back, as `tintora
    /// apply --in-space IMAGE --look-space LOOK` does, then from the image's
    /// space onto the display. Nothing for an image shown as it is. A
    /// ColourConfigError when the config cannot make a conversion.
    ImageConversions Conversions(const PreviewSpaces& spaces) const;

private:
    QString Find(const QString& name) const;
    QString DefaultLook() const;

    std::optional<ColourConfig> config;
    QString problem;
};

}  // namespace studio::qt
