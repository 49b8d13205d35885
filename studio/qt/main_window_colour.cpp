// The colour spaces of the main window's image preview: the image's and the
// look's, chosen in the panel from the config the command line uses, and
// the conversions the preview renders through.

#include <QFileInfo>

#include "studio/qt/main_window.h"

namespace studio::qt {

void MainWindow::BuildColourSpaces() {
    imagePanel->OfferColourSpaces(colourSpaces.Names(), colourSpaces.Problem());
    imagePanel->ShowColourSpaces(colourSpaces.Known({}));
    connect(imagePanel, &ImagePreviewPanel::ColourSpacesChosen, this,
            [this] { ChooseColourSpaces(imagePanel->ColourSpaces()); });
}

void MainWindow::ChooseColourSpaces(const PreviewSpaces& asked) {
    PreviewSpaces known = colourSpaces.Known(asked);
    try {
        imageColour = colourSpaces.Conversions(known);
    } catch (const ColourConfigError& error) {
        // A config whose transforms name a missing file, say: the image is
        // shown as it is rather than not at all.
        ReportProblem(tr("Colour Spaces"), error.what());
        imageColour = {};
        known.image.clear();
    }
    imagePanel->ShowColourSpaces(known);
    RequestPreview();
}

QString MainWindow::ColourCaption(const std::string& file) const {
    if (imageColour.toDisplay) return tr("Shown on %1").arg(QString::fromStdString(imageColour.toDisplay->To()));
    // Scene-linear files look dark and banded as they are.
    const QString suffix = QFileInfo(QString::fromStdString(file)).suffix().toLower();
    if (suffix == QStringLiteral("exr") || suffix == QStringLiteral("hdr"))
        return tr("Shown as is: choose the image's colour space to see scene-linear values right");
    return {};
}

}  // namespace studio::qt
