#pragma once

// The texture chooser the material editor opens for a sub-texture button:
// None, Bitmap… (with a file dialog), Checker, Noise, Constant, Gradient,
// Tintora.

#include <functional>
#include <optional>
#include <string>

#include <QStringList>

#include "host/mtl_base.h"
#include "studio/scene/class_registry.h"

class QMenu;
class QWidget;

namespace studio::qt {

enum class TextureKind { None, Bitmap, Checker, Noise, Constant, Gradient, Tintora };

struct TextureChoice {
    TextureKind kind = TextureKind::None;
    std::string file;  ///< the image of a bitmap
};

/// The chooser's entries, in menu order.
QStringList TextureKindNames();

/// The kind of `map`; None for an empty slot or a texture of another class.
TextureKind KindOf(Texmap* map);

/// Fills `menu` with the chooser's entries under the slot's name, `current`
/// checked; each action's data is its kind.
void FillTextureMenu(QMenu& menu, const QString& slotName, TextureKind current);

/// Asks with a menu at the mouse pointer (and a file dialog for a bitmap,
/// opening in `folder`); nothing when the user cancelled.
std::optional<TextureChoice> AskTextureChoice(QWidget* parent, const QString& slotName, TextureKind current,
                                              const QString& folder = {});

/// Makes the chosen texture through its class: null for None, nothing when
/// the class is missing or a bitmap's image cannot be read (`problem` says
/// why; nothing is kept of a refused texture).
std::optional<Texmap*> MakeChosenTexture(const TextureChoice& choice, const ClassRegistry& classes,
                                         std::string& problem);

}  // namespace studio::qt
