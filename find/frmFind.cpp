#include "find/frmFind.h"

#include "find/DirectionalSearch.h"
#include "platform/richtext/RichTextBox.h"
#include "platform/runtime/DialogBorder.h"
#include "platform/runtime/ErrorModes.h"
#include "platform/runtime/LongWork.h"
#include "platform/runtime/Twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include <limits>

namespace find {

namespace {

// Places are in twips, relative to the parent's client area.
void place(QWidget* widget, int left, int top, int width, int height) {
    const double dpiX = platform::screenDpiX(), dpiY = platform::screenDpiY();
    widget->setGeometry(platform::twipsToPixels(left, dpiX), platform::twipsToPixels(top, dpiY),
                        platform::twipsToPixels(width, dpiX), platform::twipsToPixels(height, dpiY));
}

QFont designFont(bool bold) {
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(8.25);
    font.setBold(bold);
    return font;
}

template <class Widget> Widget* named(Widget* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

frmFind::frmFind(FindState& state, platform::RichTextBox& txtEdit)
    // A normal window, not a dialog-type one: Qt marks a parentless dialog transient for the whole
    // application on X11, and window managers then keep it above the (topmost) editor window.
    : QDialog(nullptr, Qt::Window), state_(state), txtEdit_(txtEdit) {
    setObjectName(QStringLiteral("frmFind"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Find"));
    setFont(designFont(true));
    const double dpiX = platform::screenDpiX(), dpiY = platform::screenDpiY();
    // The design place is the client area's, not the frame's.
    setGeometry(platform::twipsToPixels(3765, dpiX), platform::twipsToPixels(3615, dpiY),
                platform::twipsToPixels(4485, dpiX), platform::twipsToPixels(2130, dpiY));
    platform::SetFixedDialogBorder(this);

    buildControls();
    Form_Load();
}

void frmFind::buildControls() {
    const QFont regular = designFont(false);

    Label1_ = named(new QLabel(QStringLiteral("Fi&nd What:"), this), "Label1");
    place(Label1_, 90, 90, 915, 240);
    Text1_ = named(new QLineEdit(this), "Text1");
    place(Text1_, 1275, 30, 3195, 315);
    Label1_->setBuddy(Text1_);
    // A line edit keeps 32,767 characters by default; a longer selection must reach the search whole.
    Text1_->setMaxLength(std::numeric_limits<int>::max());

    Frame1_ = named(new QGroupBox(QStringLiteral("Direction"), this), "Frame1");
    place(Frame1_, 0, 375, 1815, 495);
    optDirection_[1] = named(new QRadioButton(QStringLiteral("&Down"), Frame1_), "optDirection1");
    place(optDirection_[1], 150, 210, 852, 252);
    optDirection_[0] = named(new QRadioButton(QStringLiteral("&Up"), Frame1_), "optDirection0");
    place(optDirection_[0], 1140, 210, 612, 252);
    optDirection_[1]->setChecked(true);
    optDirection_[0]->setFocusPolicy(Qt::ClickFocus);

    chkCase_ = named(new QCheckBox(QStringLiteral("Match &Case"), this), "chkCase");
    place(chkCase_, 1875, 555, 1155, 315);
    cmdFind_ = named(new QPushButton(QStringLiteral("&Find"), this), "cmdFind");
    place(cmdFind_, 3150, 525, 1290, 360);
    cmdFind_->setDefault(true);
    cmdcancel_ = named(new QPushButton(QStringLiteral("E&xit"), this), "cmdcancel");
    place(cmdcancel_, 3750, 1350, 675, 285);

    Label2_ = named(new QLabel(this), "Label2");
    place(Label2_, 0, 1200, 3195, 255);
    Label2_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Text2_ = named(new QLineEdit(this), "Text2");
    place(Text2_, 1275, 1725, 3195, 315);
    Text2_->setMaxLength(std::numeric_limits<int>::max());
    Command2_ = named(new QPushButton(QStringLiteral("Replace &With:"), this), "Command2");
    place(Command2_, 0, 1725, 1245, 315);
    Label3_ = named(new QLabel(QStringLiteral("Optional:"), this), "Label3");
    place(Label3_, 60, 1500, 1305, 225);

    // The status line and the replacement box keep the dialog's bold font.
    for (QWidget* widget :
         std::initializer_list<QWidget*>{Label1_, Text1_, Frame1_, optDirection_[1], optDirection_[0],
                                         chkCase_, cmdFind_, cmdcancel_, Command2_, Label3_})
        widget->setFont(regular);

    QWidget::setTabOrder(Text1_, optDirection_[1]);
    QWidget::setTabOrder(optDirection_[1], optDirection_[0]);
    QWidget::setTabOrder(optDirection_[0], chkCase_);
    QWidget::setTabOrder(chkCase_, cmdFind_);
    QWidget::setTabOrder(cmdFind_, cmdcancel_);
    QWidget::setTabOrder(cmdcancel_, Text2_);
    QWidget::setTabOrder(Text2_, Command2_);
    // The first control that can take the focus has it when the dialog is shown.
    Text1_->setFocus(Qt::OtherFocusReason);

    // Every handler below is unguarded: a failure ends it quietly and the dialog goes on.
    connect(Text1_, &QLineEdit::textChanged, this,
            [this] { platform::runCommand([this] { Text1_Change(); }); });
    connect(cmdFind_, &QPushButton::clicked, this,
            [this] { platform::runCommand([this] { cmdFind_Click(); }); });
    connect(Command2_, &QPushButton::clicked, this,
            [this] { platform::runCommand([this] { Command2_Click(); }); });
    connect(cmdcancel_, &QPushButton::clicked, this,
            [this] { platform::runCommand([this] { cmdcancel_Click(); }); });
    connect(chkCase_, &QCheckBox::toggled, this,
            [this] { platform::runCommand([this] { chkCase_Click(); }); });
    for (int index = 0; index < 2; ++index)
        connect(optDirection_[index], &QRadioButton::toggled, this, [this, index](bool checked) {
            // Tab enters the group at the selected option; the arrow keys move within it.
            optDirection_[index]->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
            if (checked)
                platform::runCommand([this, index] { optDirection_Click(index); });
        });
}

void frmFind::Form_Load() {
    platform::skipOnError([&] { cmdFind_->setEnabled(false); });
    platform::skipOnError([&] {
        if (state_.FindDirection != DirectionalSearch::Up && state_.FindDirection != DirectionalSearch::Down)
            throw platform::Failure(platform::kNoSuchElement);
        optDirection_[state_.FindDirection]->setChecked(true);
    });
}

void frmFind::Text1_Change() {
    cmdFind_->setEnabled(!Text1_->text().isEmpty());
    Label2_->setText(QString());
}

void frmFind::RunFindSteps() {
    state_.FindText = Text1_->text();
    // Both searches may read the whole of a large document: one piece of work, its progress in the editor's
    // title.
    platform::LongWork work(txtEdit_.widget()->window(), QStringLiteral("Finding"));
    // Its message would be overwritten at once by the status line below.
    (void)DirectionalSearch::FindInDirection(state_, txtEdit_, work.part(0, 0.5));
    txtEdit_.SetFocus();
    const std::int64_t r = txtEdit_.Find(Text1_->text(), platform::rtfWholeWord, work.part(0.5, 1));
    if (r == -1) {
        Label2_->setText(QStringLiteral(" "));
    } else {
        const std::int64_t n = txtEdit_.GetLineFromChar(r);
        Label2_->setText(QStringLiteral("Word found on line ") + QString::number(n + 1));
    }
}

void frmFind::cmdFind_Click() {
    RunFindSteps();
}

void frmFind::Command2_Click() {
    RunFindSteps();
    if (!txtEdit_.SelText().isEmpty()) {
        txtEdit_.setSelText(Text2_->text());
    } else {
        Label2_->setText(QStringLiteral("not found"));
        activateWindow();
        Text1_->setFocus(Qt::OtherFocusReason);
    }
}

void frmFind::cmdcancel_Click() {
    state_.FindText = Text1_->text();
    state_.FindMatchCase = chkCase_->isChecked() ? 1 : 0;
    close();
}

void frmFind::chkCase_Click() {
    state_.FindMatchCase = chkCase_->isChecked() ? 1 : 0;
}

void frmFind::optDirection_Click(int index) {
    state_.FindDirection = index;
}

void frmFind::reject() {
    cmdcancel_->click();
}

// Unlike Exit, the close box unloads the dialog without storing the find text and Match Case.
void frmFind::closeEvent(QCloseEvent* event) {
    event->accept();
    emit unloaded();
}

} // namespace find
