/*
 * Shows one group of fields for each slot of the edited texture that holds a standard texture with
 * a studio parameter block, plus a file row for a bitmap. Show records what each slot holds and
 * rebuilds the groups only when that changes; Refresh then copies the values at the stored time
 * into the fields with their signals blocked. Every field edit goes through Edit, which makes one
 * named undo step inside the action runner. A colour pick keeps one step open while its dialog
 * runs. A file change goes through TakeFile, whose read may finish later in UseFile.
 */
#include "studio/qt/map_settings.h"

#include <algorithm>

#include <QCheckBox>
#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "studio/core/param_block.h"
#include "studio/core/undo_stack.h"
#include "studio/qt/dialog_units.h"
#include "studio/qt/map_slots.h"
#include "studio/qt/rollup_panel.h"
#include "studio/qt/wheel_focus.h"
#include "studio/textures/bitmap_texture.h"
#include "studio/textures/image_cache.h"

namespace studio::qt {
namespace {

// Settings reach far beyond any useful value; the field is there to type into.
constexpr double FieldLimit = 1e6;

// Null when the texture's block is of another kind; Rebuild skips such textures, so the later
// calls on an entry's map can use the result directly.
studio::ParamBlock* BlockOf(StandardTexmap* map) { return dynamic_cast<studio::ParamBlock*>(map->ParamBlock()); }

// Each channel is clamped to 0..1 and rounded to the nearest byte: 0.5 gives 0.5 * 255 + 0.5 = 128
// after truncation, and any value above 1 shows as 255.
QColor ShownColor(const Color& c) {
    const auto byte = [](float v) { return int(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return QColor(byte(c.r), byte(c.g), byte(c.b));
}

// A border of its own makes the style draw the colour flat, as it is; a
// background alone is shaded by the button's bevel.
void ShowColor(QPushButton* button, const Color& c) {
    button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; border: 1px solid palette(mid); border-radius: 2px; }")
            .arg(ShownColor(c).name()));
}

// Only red, green and blue are taken from the dialog's colour, as floats in 0..1.
Color ColorOf(const QColor& c) { return Color(float(c.redF()), float(c.greenF()), float(c.blueF())); }

}  // namespace

// The title bar's toggle shows or hides the body and turns its arrow; the panel itself stays
// hidden until Rebuild finds something to show.
MapSettingsPanel::MapSettingsPanel(ActionRunner& actions, QWidget* parent)
    : QWidget(parent),
      runner(actions),
      titleBar(new QToolButton(this)),
      body(new QWidget(this)),
      bodyLayout(new QVBoxLayout(body)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    SetUpRollupTitle(titleBar, tr("Map Settings"));
    connect(titleBar, &QToolButton::toggled, this, [this](bool on) {
        body->setVisible(on);
        titleBar->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
    });
    bodyLayout->setContentsMargins(4, 0, 4, 4);
    body->setFont(DialogUnits::RollupFont());
    layout->addWidget(titleBar);
    layout->addWidget(body);
    setVisible(false);
}

// The time is stored first, because Refresh and every later edit read it.
void MapSettingsPanel::Show(Texmap* edited, TimeValue t) {
    time = t;
    // The class too: a texture made where a deleted one was may share its address.
    std::vector<std::pair<Texmap*, Class_ID>> maps;
    // A null `edited` gives an empty list, so a panel that showed textures is rebuilt empty and
    // hidden.
    for (int slot = 0; edited && slot < edited->SubTexmapCount(); ++slot) {
        Texmap* map = edited->GetSubTexmap(slot);
        maps.emplace_back(map, map ? map->ClassID() : Class_ID());
    }
    // Only a different pointer or class in some slot rebuilds; with the same contents the existing
    // fields stay and only take the new values.
    if (maps != shownMaps) {
        shownMaps = maps;
        Rebuild(edited);
    }
    Refresh();
}

void MapSettingsPanel::Rebuild(Texmap* edited) {
    // The old fields go later: one of them may be sending the edit that led here.
    for (QWidget* old : body->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        old->hide();
        old->deleteLater();
    }
    // The entries pointed at the old fields, so they go with them.
    entries.clear();
    for (int slot = 0; edited && slot < edited->SubTexmapCount(); ++slot) {
        auto* map = dynamic_cast<StandardTexmap*>(edited->GetSubTexmap(slot));
        // Empty slots and textures without a studio parameter block get no group, so the slots
        // held in entries can skip numbers.
        if (!map || !BlockOf(map)) continue;
        const std::string title = edited->GetSubTexmapSlotName(slot).str() + ": " + DescribeMap(map);
        // DescribeMap puts a bitmap's file on a second line; only the first line titles the group,
        // e.g. "Color 1: Checker #1 (Checker)".
        auto* group = new QGroupBox(QString::fromStdString(title.substr(0, title.find('\n'))), body);
        auto* form = new QFormLayout(group);
        Entry entry{slot, map, {}};
        const auto names = map->ParamNames();
        // One field per parameter name, pushed in order, so entry.fields[param] is the field of
        // parameter `param`.
        for (int param = 0; param < int(names.size()); ++param) {
            QWidget* field = MakeField(entry, param, group);
            form->addRow(QString::fromUtf8(names[std::size_t(param)]), field);
            entry.fields.push_back(field);
        }
        // Only bitmaps get a file row; a set entry.file is what later lets Refresh treat the map
        // as a BitmapTex.
        if (dynamic_cast<BitmapTex*>(map)) {
            auto* row = new QWidget(group);
            auto* rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            entry.file = new QLineEdit(row);
            auto* browse = new QToolButton(row);
            browse->setText(QStringLiteral("…"));
            browse->setToolTip(tr("Choose the image file"));
            entry.fileButton = browse;
            rowLayout->addWidget(entry.file, 1);
            rowLayout->addWidget(browse);
            form->addRow(tr("File"), row);
            // The lambdas capture the widget and map pointers, not the entry: the local entry is
            // moved into the vector below.
            QLineEdit* file = entry.file;
            connect(file, &QLineEdit::returnPressed, this, [this, map, file] { TakeFile(map, file->text()); });
            connect(browse, &QToolButton::clicked, this, [this, map, file] {
                // The chooser hook, when set, replaces the dialog; an empty answer from either
                // means cancel and leaves the file alone.
                const QString chosen = chooseFile ? chooseFile(file->text())
                                                  : QFileDialog::getOpenFileName(
                                                        this, tr("Image file"), file->text(),
                                                        tr("Images (*.png *.jpg *.jpeg *.tif *.tiff *.exr *.bmp "
                                                           "*.tga *.hdr);;All files (*)"));
                if (!chosen.isEmpty()) TakeFile(map, chosen);
            });
        }
        bodyLayout->addWidget(group);
        entries.push_back(std::move(entry));
    }
    // The panel shows only while at least one slot has a group.
    setVisible(!entries.empty());
}

QWidget* MapSettingsPanel::MakeField(Entry& entry, int param, QWidget* parent) {
    StandardTexmap* map = entry.map;
    // The parameter's type picks the widget; every type other than float, bool and colour gets an
    // integer spin box.
    switch (BlockOf(map)->GetParameterType(param)) {
    case TYPE_FLOAT: {
        auto* field = new QDoubleSpinBox(parent);
        field->setRange(-FieldLimit, FieldLimit);
        field->setDecimals(3);
        field->setKeyboardTracking(false);  // one step per value entered
        WheelNeedsFocus::Apply(field);
        connect(field, &QDoubleSpinBox::valueChanged, this, [this, map, param](double v) {
            // The value is written at the panel's current time when the change runs inside Edit's
            // undo step.
            Edit(map, param, [this, map, param, v] { BlockOf(map)->SetValue(param, time, float(v)); });
        });
        return field;
    }
    case TYPE_BOOL: {
        auto* field = new QCheckBox(parent);
        connect(field, &QCheckBox::toggled, this, [this, map, param](bool on) {
            // A boolean is stored as 1 or 0; Refresh reads it back as an int that is non-zero when
            // checked.
            Edit(map, param, [this, map, param, on] { BlockOf(map)->SetValue(param, time, on ? 1 : 0); });
        });
        return field;
    }
    case TYPE_RGBA: {
        auto* field = new QPushButton(parent);
        // Keeps the swatch from becoming the default button that Enter presses.
        field->setAutoDefault(false);
        connect(field, &QPushButton::clicked, this, [this, map, param] { PickColor(map, param); });
        return field;
    }
    default: {
        auto* field = new QSpinBox(parent);
        field->setRange(-int(FieldLimit), int(FieldLimit));
        field->setKeyboardTracking(false);
        WheelNeedsFocus::Apply(field);
        connect(field, &QSpinBox::valueChanged, this, [this, map, param](int v) {
            Edit(map, param, [this, map, param, v] { BlockOf(map)->SetValue(param, time, v); });
        });
        return field;
    }
    }
}

// The blocker stops setValue from emitting the change signals, which would otherwise make an undo
// step for every refreshed value.
void MapSettingsPanel::Refresh() {
    for (const Entry& entry : entries) {
        studio::ParamBlock* block = BlockOf(entry.map);
        for (int param = 0; param < int(entry.fields.size()); ++param) {
            QWidget* field = entry.fields[std::size_t(param)];
            const QSignalBlocker quiet(field);
            const ParamValue value = block->Value(param, time);
            // A field changes only when its widget and the stored value's type agree; on a
            // mismatch it keeps what it shows.
            if (auto* number = qobject_cast<QDoubleSpinBox*>(field); number && std::holds_alternative<float>(value))
                number->setValue(std::get<float>(value));
            else if (auto* whole = qobject_cast<QSpinBox*>(field); whole && std::holds_alternative<int>(value))
                whole->setValue(std::get<int>(value));
            else if (auto* box = qobject_cast<QCheckBox*>(field); box && std::holds_alternative<int>(value))
                box->setChecked(std::get<int>(value) != 0);
            else if (auto* swatch = qobject_cast<QPushButton*>(field); swatch && std::holds_alternative<Color>(value))
                ShowColor(swatch, std::get<Color>(value));
        }
        if (entry.file) {
            const auto* bitmap = static_cast<const BitmapTex*>(entry.map);
            // The tooltip carries the bitmap's image error, empty when the image was read.
            entry.file->setText(QString::fromStdString(bitmap->FileName()));
            entry.file->setToolTip(QString::fromStdString(bitmap->ImageError()));
        }
    }
}

// The colour changes live while the dialog is open, all of it one undo
// step; Cancel takes it back. The dialog is the window's child, not the
// swatch's, so it keeps the usual style.
void MapSettingsPanel::PickColor(StandardTexmap* map, int param) {
    Color before;
    Interval valid = WHOLE_INTERVAL;
    // The starting colour is read at the current time and opens the dialog.
    BlockOf(map)->GetValue(param, time, before, valid);
    QColorDialog dialog(ShownColor(before), window());
    // The step opens before any live change, so every colour tried while the dialog is up falls
    // into this one step.
    runner.Run([] { TheUndoStack().Begin(); });
    connect(&dialog, &QColorDialog::currentColorChanged, this, [this, map, param](const QColor& c) {
        if (c.isValid()) runner.Run([&] { BlockOf(map)->SetValue(param, time, ColorOf(c)); });
    });
    // exec blocks until the dialog closes; meanwhile currentColorChanged writes each colour tried.
    const bool chosen = dialog.exec() == QDialog::Accepted;
    const std::string name = StepName(map, param);
    runner.Run([&] {
        if (!chosen) {
            TheUndoStack().Cancel();
            return;
        }
        // The final selected colour is written once more before Accept, so the step ends on the
        // colour chosen.
        BlockOf(map)->SetValue(param, time, ColorOf(dialog.selectedColor()));
        TheUndoStack().Accept(name.c_str());
    });
}

// The texture's class name and the parameter's name, e.g. "Checker" and "Tiles" give "Checker
// Tiles".
std::string MapSettingsPanel::StepName(StandardTexmap* map, int param) {
    return std::string(map->ClassNameText()) + " " + map->ParamNames()[std::size_t(param)];
}

// Begin, the change and Accept run together in the runner, so each field edit is one undo step of
// its own.
void MapSettingsPanel::Edit(StandardTexmap* map, int param, const std::function<void()>& change) {
    const std::string name = StepName(map, param);
    runner.Run([&] {
        UndoStack& undo = TheUndoStack();
        undo.Begin();
        change();
        undo.Accept(name.c_str());
    });
}

// An image that cannot be read is refused: the bitmap keeps its file.
void MapSettingsPanel::TakeFile(StandardTexmap* map, const QString& path) {
    auto* bitmap = static_cast<BitmapTex*>(map);
    const std::string file = path.toStdString();
    // Choosing the file already set reads nothing and makes no step.
    if (file == bitmap->FileName()) return;
    // The file name is captured by value, because a reader hook may call back after this function
    // returns.
    const auto done = [this, map, file](const CachedImageResult& read) { UseFile(map, file, read); };
    if (readImage)
        readImage(file, done);
    else
        done(LoadSharedImage(file));
}

void MapSettingsPanel::UseFile(StandardTexmap* map, const std::string& file, const CachedImageResult& read) {
    // On a failed read the problem is reported and Refresh puts the bitmap's current file back
    // into the field, replacing what was typed.
    if (!read.image) {
        if (reportProblem) reportProblem(read.error);
        Refresh();
        return;
    }
    // The bitmap may have left its slot while the image was read.
    const bool shown = std::any_of(entries.begin(), entries.end(), [map](const Entry& e) { return e.map == map; });
    if (!shown) return;
    auto* bitmap = static_cast<BitmapTex*>(map);
    runner.Run([&] {
        UndoStack& undo = TheUndoStack();
        undo.Begin();
        bitmap->SetFileName(file);
        // The change of file is one undo step named "Bitmap File".
        undo.Accept("Bitmap File");
    });
}

// The first entry for `slot`, or null when that slot got no group.
const MapSettingsPanel::Entry* MapSettingsPanel::Find(int slot) const {
    for (const Entry& entry : entries)
        if (entry.slot == slot) return &entry;
    return nullptr;
}

// Null for a slot without a group or a parameter outside the entry's fields.
QWidget* MapSettingsPanel::Field(int slot, int param) const {
    const Entry* entry = Find(slot);
    return entry && param >= 0 && param < int(entry->fields.size()) ? entry->fields[std::size_t(param)] : nullptr;
}

// Null for a slot with no group and for a texture that is not a bitmap.
QLineEdit* MapSettingsPanel::FileField(int slot) const {
    const Entry* entry = Find(slot);
    return entry ? entry->file : nullptr;
}

// Null in the same cases as FileField.
QWidget* MapSettingsPanel::FileButton(int slot) const {
    const Entry* entry = Find(slot);
    return entry ? entry->fileButton : nullptr;
}

}  // namespace studio::qt
