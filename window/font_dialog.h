#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QStringList>

#include "window/window_services.h"

namespace scrivafresa {

// The font dialog: a face (the installed scalable faces and the core's stroke faces), a size in
// points, the four styles and a colour, with a sample of the choice.
class EngravingFontDialog : public QDialog {
    Q_OBJECT
  public:
    explicit EngravingFontDialog(const FontChoice& current, QWidget* parent = nullptr);

    // The faces offered, stroke faces first.
    QStringList Families() const;
    // The colours offered: the sixteen basic colours, and the one the dialog opened on.
    QList<QColor> Colors() const;

    FontChoice CurrentChoice() const;
    // Selects a face, offered or not: one not offered is added to the list, as a font the
    // window already engraves in must stay choosable.
    void SelectFamily(const QString& family);
    void SelectColor(const QColor& color);

    QListWidget* familyList;
    QDoubleSpinBox* pointSize;
    QCheckBox* bold;
    QCheckBox* italic;
    QCheckBox* underline;
    QCheckBox* strikeOut;
    QComboBox* color;
    QLabel* sample;

  private:
    void ShowSample();
};

}  // namespace scrivafresa
