/*
 * Holds one optional colour config, loaded when the object is built, and turns the names the
 * preview asks for into names that config knows. Known resolves the image and look spaces, and the
 * look falls back through DefaultLook. Conversions works from Known's result, so every conversion
 * it builds starts from resolved names. Without a config, every lookup returns an empty string,
 * and an empty image space means the image is shown as it is.
 */
#include "studio/qt/preview_colour.h"

#include "studio/colour/look_conversions.h"

namespace studio::qt {

PreviewColourSpaces::PreviewColourSpaces() {
    try {
        // Loads with an empty argument. On a failure, config stays empty and the error message is
        // kept for Problem.
        config = ColourConfig::Load({});
    } catch (const ColourConfigError& error) {
        problem = QString::fromStdString(error.what());
    }
}

QStringList PreviewColourSpaces::Names() const {
    QStringList names;
    if (config)
        for (const std::string& name : config->ColourSpaces()) names << QString::fromStdString(name);
    return names;
}

QString PreviewColourSpaces::Find(const QString& name) const {
    if (!config) return {};
    // A name the config lacks becomes an empty string, the same result as having no config at all.
    return QString::fromStdString(config->FindSpace(name.toStdString()).value_or(std::string()));
}

QString PreviewColourSpaces::DefaultLook() const {
    // The first of these two names that the config resolves is used. Only if neither resolves does
    // the config's first space become the default.
    for (const char* name : {"srgb", "color_picking"})
        if (const QString found = Find(QString::fromLatin1(name)); !found.isEmpty()) return found;
    const QStringList names = Names();
    return names.isEmpty() ? QString() : names.front();
}

PreviewSpaces PreviewColourSpaces::Known(const PreviewSpaces& asked) const {
    const QString look = Find(asked.look);
    return {Find(asked.image), look.isEmpty() ? DefaultLook() : look};
}

ImageConversions PreviewColourSpaces::Conversions(const PreviewSpaces& spaces) const {
    const PreviewSpaces known = Known(spaces);
    // An unresolved image space, or no config, gives all-null conversions, so the pictures show
    // their values unconverted.
    if (known.AsIs() || !config) return {};
    const std::string image = known.image.toStdString();
    // The image space is passed both as the space going into the look and as the space coming out
    // of it. It is then the source for the display conversion.
    return {ConversionsAround(*config, image, known.look.toStdString(), image), config->DisplayConversion(image)};
}

}  // namespace studio::qt
