// The window as it opens: its controls against the window's control table, its defaults and its
// fonts.

#include "calc/project_table.h"
#include "window_fixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <algorithm>
#include <map>

namespace {

// One row per control on the panel, checked from both sides by controlsMatchTheTable(): each row
// must have its control, and each direct child of the panel its row here or in the labels' table
// below. Positions are relative to the panel, in the window's unscaled pixels.
struct TExpectedControl {
    const char* name;
    const char* className;
    int left, top, width, height;
    // Null leaves the text unchecked, as for the selector, whose labels defaultsAfterStart()
    // compares; an empty string is compared and demands an empty field.
    const char* text;
    bool bold;
    // An upper limit in controlsMatchTheTable(), the exact size in
    // liberationSansKeepsTheTableSizes().
    int fontPx;
    int tabOrder; // -1: none
};

// clang-format off
const TExpectedControl kExpectedControls[] = {
    {"lblSelect",    "QLabel",      8,   8,   137, 13, "&Project / timing formula:", true,  11, -1},
    {"Label5",       "QLabel",      328, 8,   86,  13, "Version 20081215",          false, 11, -1},
    {"cmbSelect",    "QComboBox",   8,   24,  409, 21, nullptr,                     false, 11, 3},
    {"lblXtal",      "QLabel",      128, 52,  64,  13, "&Xtal [MHz]:",              true,  11, -1},
    {"lblIF",        "QLabel",      232, 52,  53,  13, "&IF [MHz]:",                true,  11, -1},
    {"edtXtal",      "QLineEdit",   128, 72,  89,  21, "10",                        false, 11, 9},
    {"edtIF",        "QLineEdit",   232, 72,  89,  21, "10",                        false, 11, 6},
    {"lblObserved",  "QLabel",      128, 100, 59,  13, "Observed:",                 true,  11, -1},
    {"lblExpected",  "QLabel",      232, 100, 58,  13, "Expected:",                 true,  11, -1},
    {"Label3",       "QLabel",      88,  124, 29,  13, "VHF:",                      true,  11, -1},
    {"edtObserved",  "QLineEdit",   128, 120, 89,  21, "1000000",                   false, 11, 7},
    {"edtExpected",  "QLineEdit",   232, 120, 89,  21, "1000000",                   false, 11, 4},
    {"Label2",       "QLabel",      128, 148, 59,  13, "Observed:",                 true,  11, -1},
    {"Label1",       "QLabel",      232, 148, 58,  13, "Expected:",                 true,  11, -1},
    {"Label4",       "QLabel",      88,  172, 30,  13, "UHF:",                      true,  11, -1},
    {"edtObservedU", "QLineEdit",   128, 168, 89,  21, "1000000",                   false, 11, 8},
    {"edtExpectedU", "QLineEdit",   232, 168, 89,  21, "1000000",                   false, 11, 5},
    {"lbledtDivide", "QLineEdit",   232, 200, 89,  21, "1",                         false, 11, 10},
    {"lblResult",    "QLabel",      136, 232, 108, 13, "Timing parameters:",        true,  11, -1},
    {"ledtT1",       "QLineEdit",   48,  264, 65,  21, "",                          true,  11, 11},
    {"ledtT2",       "QLineEdit",   120, 264, 65,  21, "",                          true,  11, 0},
    {"ledtT3",       "QLineEdit",   192, 264, 65,  21, "",                          true,  11, 12},
    {"ledtT4",       "QLineEdit",   264, 264, 65,  21, "",                          true,  11, 13},
    {"ledtZ",        "QLineEdit",   336, 264, 65,  21, "",                          true,  11, 14},
    {"btnCalculate", "QPushButton", 120, 296, 105, 25, "&Calculate",                true,  12, 1},
    {"btnClose",     "QPushButton", 232, 296, 105, 25, "Cl&ose",                    true,  12, 2},
};

// The labels of the labeled edits: 15 px left of the divide field, 3 px above the results.
struct TExpectedEditLabel {
    // The label is found as the one whose buddy is this edit, so its own object name plays no
    // part.
    const char* edit;
    const char* text;
    int left, top, width, height;
    bool bold;
};
// The divide field's label ends at 144 + 73 = 217, 15 px short of the field at 232; the results'
// labels end at 248 + 13 = 261, 3 px above the fields at 264.
const TExpectedEditLabel kExpectedEditLabels[] = {
    {"lbledtDivide", "P&redivider ratio:", 144, 204, 73, 13, false},
    {"ledtT1",       "T1:",               48,  248, 20, 13, true},
    {"ledtT2",       "T2:",               120, 248, 20, 13, true},
    {"ledtT3",       "T3:",               192, 248, 20, 13, true},
    {"ledtT4",       "T4:",               264, 248, 20, 13, true},
    {"ledtZ",        "Z:",                336, 248, 13, 13, true},
};
// clang-format on

QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The room a line edit leaves its text: the frame and QLineEdit's 2 px margin on either side.
int LineEditTextWidth(const QLineEdit* edit) {
    const int frame = edit->hasFrame()
                          ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit)
                          : 0;
    const QMargins margins = edit->textMargins();
    // A field 89 px wide with a 1 px frame and no text margins leaves 89 - 2 - 4 = 83 px.
    return edit->width() - 2 * frame - 2 * 2 - margins.left() - margins.right();
}

// The family the window should use: the one a font test names, else Liberation Sans.
QString ExpectedFamily() {
    const QString named = qEnvironmentVariable("CADRIMO_TEST_FONT");
    return named.isEmpty() ? QString("Liberation Sans") : named;
}

// A picture in the build tree, named after the font or scale test that takes it.
QString PicturePath(const QString& name) {
    // Each part is left out when its variable is empty, and runs under different fonts or scales
    // don't overwrite each other's pictures: "cadrimo-window" with the font "Liberation Sans" and
    // scale 2 becomes cadrimo-window-liberation-sans-x2.png.
    const QString font = qEnvironmentVariable("CADRIMO_TEST_FONT").toLower().replace(' ', '-');
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR");
    return QString(CADRIMO_PICTURE_DIR "/") + name + (font.isEmpty() ? "" : "-" + font) +
           (scale.isEmpty() ? "" : "-x" + scale) + ".png";
}

// Where `label`'s text puts ink, its access key underlined, drawn as QLabel draws plain text but on
// a canvas larger than the label: whatever lies outside the label's rectangle is cut off on the
// screen.
QRect InkOfLabel(const QLabel& label) {
    // One label height of spare canvas on each side catches ink that leaves the label in any
    // direction.
    const int margin = label.height();
    QImage canvas(label.size() + QSize(2 * margin, 2 * margin), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPalette palette = label.palette();
    // Black on white whatever the desktop's colours, so that the text can't vanish into the
    // background that the scan below passes over.
    palette.setColor(QPalette::WindowText, Qt::black);
    {
        // The inner block ends the painter before the canvas is read.
        QPainter painter(&canvas);
        painter.setFont(label.font());
        label.style()->drawItemText(&painter, label.contentsRect().translated(margin, margin),
                                    static_cast<int>(label.alignment()) | Qt::TextShowMnemonic,
                                    palette, true, label.text(), QPalette::WindowText);
    }
    // Starts as a null rectangle, which a union ignores, so the first inked pixel sets it; a label
    // that draws nothing returns it null.
    QRect ink;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            // Any shade other than pure white counts, so the faint edges of smoothed letters are
            // ink too.
            if (canvas.pixel(x, y) != qRgb(255, 255, 255)) {
                // Back to the label's own coordinates: for a label 13 px high, canvas pixel (13,
                // 10) is (0, -3), above the label's top edge.
                ink |= QRect(x - margin, y - margin, 1, 1);
            }
        }
    }
    return ink;
}

// No character of `text` comes from a fallback font, which would show in another weight.
bool HasEveryCharacter(const QFont& font, const QString& text) {
    const QFontMetrics metrics(font);
    // Whole code points, so that a character stored as two UTF-16 units is looked up as one.
    const QList<uint> characters = text.toUcs4();
    return std::all_of(characters.begin(), characters.end(),
                       [&](uint c) { return c == '&' || metrics.inFontUcs4(c); });
}

} // namespace

// The inherited init() opens a new window before each test and cleanup() removes it, so a test may
// move the focus or change the selection without disturbing the next. Expected values come from
// the tables above; the checks on fonts and room for text measure whatever font the window ended
// up with.
class TWindowLayoutTest : public TWindowFixture {
    Q_OBJECT

private slots:
    void defaultsAfterStart() {
        auto* combo = Control<QComboBox>("cmbSelect");
        // The count comes first: a mismatch ends the test here, which keeps the loop's index into
        // the project table below kProjectCount.
        QCOMPARE(combo->count(), cadrimo::kProjectCount);
        for (int i = 0; i < combo->count(); ++i) {
            QCOMPARE(combo->itemText(i), Latin1(cadrimo::ProjectTable()[i].label));
        }
        QCOMPARE(combo->currentIndex(), 0);
        QVERIFY(combo->currentText().startsWith("All LED     : 25 000 * Fx"));
        // An editable selector has a line edit of its own, which textsFitTheirBoxes() measures and
        // tabOrderFollowsTheTable() has to see through.
        QVERIFY(combo->isEditable());
        QCOMPARE(Control<QLineEdit>("lbledtDivide")->text(), QString("1"));
        QCOMPARE(window_->SelectedProjectIndex(), 0);
        // The first tab stop has the focus.
        QCOMPARE(QApplication::focusWidget(), Control<QWidget>("ledtT2"));
        QVERIFY(presenter_->notices.isEmpty());
        QVERIFY(presenter_->errors.isEmpty());
    }

    void windowFrameAndPanel() {
        QCOMPARE(window_->objectName(), QString("Form1"));
        QCOMPARE(window_->windowTitle(), QString("Cadrimo for LED and LCD Projects"));
        QCOMPARE(window_->size(), QSize(427, 339));
        // Equal limits are what keep the user from resizing the window.
        QCOMPARE(window_->minimumSize(), window_->maximumSize());
        // Scaled by the desktop (QT_SCALE_FACTOR, Xft.dpi): the same window in more pixels.
        const double scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                                 ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                                 : 1.0;
        QCOMPARE(window_->devicePixelRatio(), scale);
        const Qt::WindowFlags flags = window_->windowFlags();
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        QCOMPARE(window_->backgroundRole(), QPalette::Button);

        // Centres are compared with the frame included and against the area the desktop leaves
        // free, not the whole screen.
        const QPoint offCentre =
            window_->frameGeometry().center() - window_->screen()->availableGeometry().center();
        // The Manhattan length adds both offsets: 12 px across and 8 px down just pass, 12 and 9
        // do not.
        QVERIFY2(offCentre.manhattanLength() <= 20, "the window opens centred on the screen");

        auto* panel = Control<QFrame>("Panel1");
        QCOMPARE(panel->parentWidget(), window_.get());
        // 2 px smaller each way than the 427 x 339 window; since it starts at (0, 0), the
        // controls' positions on it are also their positions in the window.
        QCOMPARE(panel->geometry(), QRect(0, 0, 425, 337));
        QCOMPARE(panel->frameShadow(), QFrame::Sunken);
        QVERIFY(panel->frameShape() == QFrame::Panel || panel->frameShape() == QFrame::StyledPanel);
        QCOMPARE(panel->backgroundRole(), QPalette::Button);
    }

    void controlsMatchTheTable() {
        const auto* panel = Control<QWidget>("Panel1");
        for (const TExpectedControl& expected : kExpectedControls) {
            const QByteArray context = QByteArray("control ") + expected.name;
            auto* control = Control<QWidget>(expected.name);
            QVERIFY2(control->inherits(expected.className), context);
            QVERIFY2(control->parentWidget() == panel, context);
            QCOMPARE(control->geometry(),
                     QRect(expected.left, expected.top, expected.width, expected.height));
            QVERIFY2(control->font().bold() == expected.bold, context);
            // A font wider than the boxes were made for may be set smaller; never larger.
            QVERIFY2(control->font().pixelSize() <= expected.fontPx, context);
            // Only the absence of a tab stop is checked here; the order of the stops is left to
            // tabOrderFollowsTheTable().
            if (expected.tabOrder < 0) {
                QVERIFY2(!(control->focusPolicy() & Qt::TabFocus), context);
            }
            if (expected.text == nullptr) {
                continue;
            }
            const QString text = QString::fromLatin1(expected.text);
            if (auto* label = qobject_cast<QLabel*>(control)) {
                QCOMPARE(label->text(), text);
            } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
                QCOMPARE(edit->text(), text);
            } else if (auto* button = qobject_cast<QPushButton*>(control)) {
                QCOMPARE(button->text(), text);
            }
        }
        // Nothing on the panel that the table does not name, bar the edits' own labels.
        for (const QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QString name = child->objectName();
            // A child passes by its name or, if it is a label, by having an edit of the second
            // table as its buddy. The selector's inner widgets aren't direct children of the panel
            // and so don't come up here.
            const bool listed =
                std::any_of(std::begin(kExpectedControls), std::end(kExpectedControls),
                            [&](const auto& row) { return name == row.name; }) ||
                std::any_of(std::begin(kExpectedEditLabels), std::end(kExpectedEditLabels),
                            [&](const auto& row) {
                                return qobject_cast<const QLabel*>(child) != nullptr &&
                                       static_cast<const QLabel*>(child)->buddy() ==
                                           Control<QWidget>(row.edit);
                            });
            QVERIFY2(listed, qPrintable("unexpected control " + name));
        }
    }

    void editLabelsSitByTheirEdits() {
        const auto labels = Control<QWidget>("Panel1")->findChildren<QLabel*>();
        for (const TExpectedEditLabel& expected : kExpectedEditLabels) {
            auto* edit = Control<QWidget>(expected.edit);
            const auto found = std::find_if(labels.begin(), labels.end(),
                                            [&](const QLabel* l) { return l->buddy() == edit; });
            // Checked before `found` is dereferenced: an edit without a label ends the test with
            // the edit's name.
            QVERIFY2(found != labels.end(), expected.edit);
            const QLabel* label = *found;
            QCOMPARE(label->text(), QString::fromLatin1(expected.text));
            QCOMPARE(label->geometry(),
                     QRect(expected.left, expected.top, expected.width, expected.height));
            QVERIFY2(label->font().bold() == expected.bold, expected.edit);
        }
    }

    // Tab walks the tab stops in the order of their numbers and wraps round.
    void tabOrderFollowsTheTable() {
        // The map sorts by tab number, so the rows of the table may stand in any order; two rows
        // with one number would leave a single stop.
        std::map<int, QString> stops;
        for (const TExpectedControl& expected : kExpectedControls) {
            if (expected.tabOrder >= 0) {
                stops[expected.tabOrder] = expected.name;
            }
        }
        QStringList expectedChain;
        for (const auto& [order, name] : stops) {
            expectedChain << name;
        }
        // The first stop comes again at the end, so that the walk has to wrap: 15 stops make a
        // chain of 16 names and take 15 presses of Tab.
        expectedChain << expectedChain.front();

        Control<QWidget>(expectedChain.front())->setFocus();
        QStringList chain{QApplication::focusWidget()->objectName()};
        for (qsizetype i = 1; i < expectedChain.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focused = QApplication::focusWidget();
            // The selector's text field hands its focus to the selector.
            if (focused->focusProxy() != nullptr) {
                focused = focused->focusProxy();
            }
            chain << focused->objectName();
        }
        QCOMPARE(chain, expectedChain);
    }

    // Liberation Sans first; a font test names the one family its fontconfig file offers.
    void fontIsTheExpectedFamily() {
        const QString family = ExpectedFamily();
        // A font test that lacks its font is set up wrongly and fails; an ordinary run on a
        // machine without Liberation Sans is skipped instead.
        if (!QFontDatabase::families().contains(family)) {
            QVERIFY2(qEnvironmentVariableIsEmpty("CADRIMO_TEST_FONT"),
                     qPrintable(family + " is not offered by the test's fontconfig file"));
            QSKIP("Liberation Sans (fonts-liberation) is not installed");
        }
        for (const QWidget* control : window_->findChildren<QWidget*>()) {
            // QFontInfo tells the family really used, where font().family() would only repeat the
            // one asked for.
            QCOMPARE(QFontInfo(control->font()).family(), family);
        }
    }

    // With the font the boxes were made for, every control keeps the size of the table.
    void liberationSansKeepsTheTableSizes() {
        // Other fonts may have been set smaller to fit, so the exact sizes are demanded for this
        // family alone.
        if (QFontInfo(window_->font()).family() != "Liberation Sans") {
            QSKIP("another font is in use");
        }
        for (const TExpectedControl& expected : kExpectedControls) {
            QVERIFY2(Control<QWidget>(expected.name)->font().pixelSize() == expected.fontPx,
                     expected.name);
        }
    }

    // Each text is shown whole in its fixed box, in one font and weight, with the font the
    // window ended up with.
    void textsFitTheirBoxes() {
        for (const QLabel* label : window_->findChildren<QLabel*>()) {
            const QFontMetrics metrics(label->font());
            const QByteArray context = label->objectName().toLatin1() + " " +
                                       label->text().toLatin1() + " in " +
                                       QFontInfo(label->font()).family().toLatin1();
            // An access key mark takes no room: it underlines the letter after it.
            QVERIFY2(metrics.horizontalAdvance(QString(label->text()).remove('&')) <=
                         label->contentsRect().width(),
                     context);
            // Advance widths say nothing of height or of strokes that lean out past the advance,
            // so the drawn ink is checked too.
            QVERIFY2(label->rect().contains(InkOfLabel(*label)), context);
            QVERIFY2(HasEveryCharacter(label->font(), label->text()), context);
            // A family that lacks the bold or the regular cut may resolve to another weight; the
            // weight asked for and the one used must agree.
            QVERIFY2(QFontInfo(label->font()).bold() == label->font().bold(), context);
        }
        for (const QPushButton* button : window_->findChildren<QPushButton*>()) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
            // The style adds its own frame and margins to the text. Only the width is held to that
            // total; for the height it is enough that the text itself fits.
            const QSize needed =
                button->style()->sizeFromContents(QStyle::CT_PushButton, &option, text, button);
            QVERIFY2(needed.width() <= button->width(), qPrintable(button->objectName()));
            QVERIFY2(text.height() <= button->height(), qPrintable(button->objectName()));
            QVERIFY2(HasEveryCharacter(button->font(), button->text()),
                     qPrintable(button->objectName()));
        }
        // The widest texts the fields get: the defaults, and three-digit results.
        for (QLineEdit* edit : window_->findChildren<QLineEdit*>()) {
            // The selector's inner line edit is a QLineEdit too, but not a child of the panel; it
            // is measured with every project label further down.
            if (edit->parentWidget() != Control<QWidget>("Panel1")) {
                continue;
            }
            const QFontMetrics metrics(edit->font());
            // T1 to T4 and Z start out empty, so "888" takes the place of a result. The divide
            // field's name begins with "lbledt", not "ledt", so it is measured by its own text.
            const QString widest = edit->objectName().startsWith("ledt") ? "888" : edit->text();
            QVERIFY2(metrics.horizontalAdvance(widest) <= LineEditTextWidth(edit),
                     qPrintable(edit->objectName()));
        }
        // The selector's own field shows every label whole, from the project name on.
        auto* combo = Control<QComboBox>("cmbSelect");
        const QFontMetrics metrics(combo->lineEdit()->font());
        for (int i = 0; i < combo->count(); ++i) {
            combo->setCurrentIndex(i);
            QVERIFY2(metrics.horizontalAdvance(combo->itemText(i)) <=
                         LineEditTextWidth(combo->lineEdit()),
                     qPrintable(combo->itemText(i)));
            // Not scrolled: the cursor at the end of the text stands right of its whole advance.
            QVERIFY2(
                combo->lineEdit()->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x() >=
                    metrics.horizontalAdvance(combo->itemText(i)),
                qPrintable(combo->itemText(i)));
        }
    }

    void selectorListShowsEveryLabelWhole() {
        auto* combo = Control<QComboBox>("cmbSelect");
        combo->showPopup();
        QAbstractItemView* list = combo->view();
        // The rows are measured only once the list is on the screen and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(list->window()));

        const QFontMetrics metrics(list->font());
        // The margin Qt's item views leave on either side of a row's text, hence taken twice
        // below.
        const int textMargin =
            list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
        for (int i = 0; i < combo->count(); ++i) {
            const QRect row = list->visualRect(list->model()->index(i, 0));
            const QByteArray context = combo->itemText(i).toLatin1();
            // QRect's right() and bottom() name the last pixel inside, so they must stay below the
            // viewport's width and height: in a viewport 400 px wide the last allowed value is
            // 399.
            QVERIFY2(row.left() >= 0 && row.right() < list->viewport()->width(), context);
            QVERIFY2(metrics.horizontalAdvance(combo->itemText(i)) + 2 * textMargin <= row.width(),
                     context);
            QVERIFY2(row.height() >= metrics.height(), context);
            QVERIFY2(row.bottom() < list->viewport()->height(), "all eleven rows show at once");
        }
        // Rows are 13 px high, or as high as the font needs: with a font height of 15 px they have
        // to be 15 px.
        QCOMPARE(list->visualRect(list->model()->index(0, 0)).height(),
                 std::max(13, metrics.height()));
        QVERIFY(!list->horizontalScrollBar()->isVisible());

        // Taken while the list is still open; if the picture can't be written, the save fails and
        // the test with it.
        QVERIFY(list->window()->grab().save(PicturePath("cadrimo-selector-list")));
        combo->hidePopup();
    }

    // A picture of the window at its defaults, for people to look at.
    void savesPictureOfTheWindow() {
        const QString path = PicturePath("cadrimo-window");
        QVERIFY(window_->grab().save(path));
        QImage saved(path);
        // The file keeps the pixels, not the scale they were grabbed at.
        QCOMPARE(saved.size(), window_->size() * window_->devicePixelRatio());
    }
};

QTEST_MAIN(TWindowLayoutTest)
#include "window_layout_test.moc"
