/*
 * Maps the chooser's menu entries to texture kinds and to the classes that make them, offers them
 * as a checkable menu, and makes the chosen texture. The kinds table is the one source for menu
 * order, labels and class IDs; Info looks up a row by kind and KindOf by class. AskTextureChoice
 * shows the menu and, for Bitmap, a file dialog; MakeChosenTexture then creates the texture
 * through the class registry, gives a bitmap its file and names the new texture.
 */
#include "studio/qt/texture_chooser.h"

#include <map>

#include <QCursor>
#include <QFileDialog>
#include <QMenu>

#include "studio/qt/studio_session.h"
#include "studio/textures/bitmap_texture.h"
#include "studio/textures/standard_class_ids.h"
#include "texture/tintora_class.h"

namespace studio::qt {
namespace {

// One row per menu entry: its kind, its label, and the class ID the registry finds it by (empty
// for None).
struct KindInfo {
    TextureKind kind;
    const char* label;
    Class_ID classId;
};

// The order of the rows is the order of the menu and of TextureKindNames.
const KindInfo kinds[] = {
    {TextureKind::None, "None", Class_ID()},
    {TextureKind::Bitmap, "Bitmap…", BITMAP_TEX_CLASS_ID},
    {TextureKind::Checker, "Checker", CHECKER_TEX_CLASS_ID},
    {TextureKind::Noise, "Noise", NOISE_TEX_CLASS_ID},
    {TextureKind::Constant, "Constant", CONSTANT_TEX_CLASS_ID},
    {TextureKind::Gradient, "Gradient", GRADIENT_TEX_CLASS_ID},
    {TextureKind::Tintora, "Tintora", TINTORA_CLASS_ID},
};

const KindInfo& Info(TextureKind kind) {
    for (const KindInfo& info : kinds)
        if (info.kind == kind) return info;
    // A kind with no row falls back to None's row.
    return kinds[0];
}

// "Checker #3": new textures are numbered per class, as the user makes them.
std::string NextName(const std::string& className) {
    // Static, so the counts last for the program's run and are shared by every chooser: the first
    // "Checker" made is "Checker #1", the next "Checker #2".
    static std::map<std::string, int> counts;
    return className + " #" + std::to_string(++counts[className]);
}

}  // namespace

QStringList TextureKindNames() {
    QStringList names;
    for (const KindInfo& info : kinds) names << QString::fromUtf8(info.label);
    return names;
}

TextureKind KindOf(Texmap* map) {
    if (!map) return TextureKind::None;
    for (const KindInfo& info : kinds)
        if (info.kind != TextureKind::None && map->ClassID() == info.classId) return info.kind;
    return TextureKind::None;
}

void FillTextureMenu(QMenu& menu, const QString& slotName, TextureKind current) {
    menu.setTitle(slotName);
    menu.addSection(slotName);
    for (const KindInfo& info : kinds) {
        QAction* action = menu.addAction(QString::fromUtf8(info.label));
        // The kind is stored as an int; AskTextureChoice turns it back into a TextureKind.
        action->setData(int(info.kind));
        action->setCheckable(true);
        action->setChecked(info.kind == current);
        if (info.kind == TextureKind::None) menu.addSeparator();
    }
}

std::optional<TextureChoice> AskTextureChoice(QWidget* parent, const QString& slotName, TextureKind current,
                                              const QString& folder) {
    QMenu menu(parent);
    FillTextureMenu(menu, slotName, current);
    // Blocks until an entry is chosen; null when the menu was dismissed.
    const QAction* chosen = menu.exec(QCursor::pos());
    if (!chosen) return std::nullopt;
    TextureChoice choice{TextureKind(chosen->data().toInt()), {}};
    if (choice.kind == TextureKind::Bitmap) {
        const QString file = QFileDialog::getOpenFileName(
            parent, QObject::tr("Bitmap for %1").arg(slotName), folder,
            QObject::tr("Images (*.png *.jpg *.jpeg *.tif *.tiff *.exr *.bmp *.tga *.hdr);;All files (*)"));
        // Cancelling the file dialog cancels the whole choice.
        if (file.isEmpty()) return std::nullopt;
        choice.file = file.toStdString();
    }
    return choice;
}

std::optional<Texmap*> MakeChosenTexture(const TextureChoice& choice, const ClassRegistry& classes,
                                         std::string& problem) {
    // A present optional holding null means an empty slot, unlike nullopt, which means the texture
    // could not be made.
    if (choice.kind == TextureKind::None) return nullptr;
    const KindInfo& info = Info(choice.kind);
    ClassDesc* desc = classes.Find(TEXMAP_CLASS_ID, info.classId);
    // A class missing from the registry and a class that creates no Texmap both end as the problem
    // below.
    auto* texture = desc ? dynamic_cast<Texmap*>(desc->CreateTexture(0)) : nullptr;
    if (!texture) {
        problem = std::string("No texture class for ") + info.label;
        return std::nullopt;
    }
    if (auto* bitmap = dynamic_cast<BitmapTex*>(texture)) {
        // SetFileName answers the bitmap's problem, empty when the image was accepted.
        problem = bitmap->SetFileName(choice.file);
        if (!problem.empty()) {
            texture->DeleteThis();  // held by nothing yet
            return std::nullopt;
        }
    }
    // Numbered by the class name the registry gives, so a Tintora and a Checker count apart.
    texture->SetName(NextName(desc->ClassNameText()));
    return texture;
}

}  // namespace studio::qt
