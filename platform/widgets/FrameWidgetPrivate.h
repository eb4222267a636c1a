#pragma once

// For the platform's own window code only: the frame a form's window is drawn in.
// Nothing above platform/ includes this. The forms' unit makes it through
// TFormPrivate::CreateFrame and AttachFrame.

#include "platform/core/Classes.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

class QCloseEvent;
class QEvent;
class QKeyEvent;
class QMouseEvent;
class QMoveEvent;
class QPaintEvent;
class QPainter;
class QResizeEvent;
class TForm;

// The parts of the title bar, in the frame's toolkit coordinates.
struct TTitleBarLayout {
    QRect Bar;
    QRect SystemMenu;
    QRect Minimize;
    QRect Maximize;
    QRect Text;
};

// The frame of a form, drawn by the platform: border, title bar, system menu. Every
// message of the frame that reaches its form goes through the toolkit's entry.
class TFrameWidget : public QWidget {
public:
    TFrameWidget();

    // The frame is made with the form's toolkit side, before the form exists.
    void Attach(TForm* form);
    TForm* Form() const { return FForm.Get(); }

    TTitleBarLayout Layout(const TForm& form) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void PaintFrame(QPainter& painter, const TForm& form);
    void DrawSystemMenu(QPainter& painter, const TForm& form, const QRect& box);
    void DrawTitleButton(QPainter& painter, const QRect& box, bool maximize);
    void ShowSystemMenu(TForm& form, const QPoint& at);

    TGuardPtr<TForm> FForm;
};
