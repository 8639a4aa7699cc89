// The edit history under a generated user: changes, presses held across several of them, undos and redos
// at any time and a limit that shrinks and grows; a document the steps are applied to must always be what
// it was at that point of the history.

#include <gtest/gtest.h>

#include "GuiApplication.h"
#include "MessageLog.h"
#include "QtPrinters.h"
#include "SeedRuns.h"
#include "items/undostack.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QSignalSpy>

#include <random>
#include <vector>

namespace {

using Document = QVariantMap;

class Pointer
{
public:
    void press() { send(QEvent::MouseButtonPress, Qt::LeftButton); }
    // Ends the press once the release has been delivered, as the event loop does.
    void release()
    {
        send(QEvent::MouseButtonRelease, Qt::NoButton);
        QCoreApplication::processEvents();
    }

private:
    void send(QEvent::Type type, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&m_receiver, &event);
    }
    QObject m_receiver;
};

// The documents a user can go back and on to: one after each step made, the present one at index.
struct States
{
    std::vector<Document> documents;
    int index = 0;

    void keep(int limit)
    {
        const int surplus = int(documents.size()) - 1 - limit;
        if (surplus <= 0)
            return;
        const int done = std::min(surplus, index);
        documents.erase(documents.begin(), documents.begin() + done);
        index -= done;
        documents.erase(documents.end() - (surplus - done), documents.end());
    }
};

void apply(Document& document, const QVariantMap& step, bool back)
{
    ASSERT_FALSE(step.isEmpty());
    document.insert(step.value("name").toString(), step.value(back ? "before" : "after"));
}

} // namespace

TEST(UndoStack, aGeneratedUserAlwaysGetsBackAndOnToTheDocumentOfEachStep)
{
    for (const unsigned seed : seedRuns("ZANTH_UNDO", 40)) {
        SCOPED_TRACE(seedTrace("ZANTH_UNDO", seed));
        std::mt19937 random(seed);
        const auto chance = [&](int percent) { return int(random() % 100) < percent; };
        UndoStack stack;
        QSignalSpy undone(&stack, &UndoStack::undone);
        Pointer pointer;
        Document document{{"a", 0}, {"b", 0}, {"c", 0}};
        States states{{document}, 0};
        // The property changed last in this press, and the document its changes started from.
        QString run;
        Document runStart;
        bool runHasState = false;
        bool held = false;
        int limit = UndoStack::kDefaultLimit;
        for (int action = 0; action < 400; ++action) {
            const int what = int(random() % 100);
            if (what < 50) {
                // A change: the widget's value goes to another one, and the editor records it.
                const QString name = QString(QChar('a' + int(random() % 3)));
                QVariant value;
                do
                    value = int(random() % 4);
                while (value == document.value(name));
                const QVariantMap step{
                    {"name", name}, {"before", document.value(name)}, {"after", value}, {"merge", name}};
                if (!held || name != run) {
                    // A new step: the steps undone are gone.
                    states.documents.resize(states.index + 1);
                    run = held ? name : QString();
                    runStart = document;
                    runHasState = false;
                }
                document.insert(name, value);
                stack.push(step);
                // A press's run of changes to one property is one step, none when it came back to its start.
                if (runHasState) {
                    states.documents.pop_back();
                    --states.index;
                }
                runHasState = document != runStart;
                if (runHasState) {
                    states.documents.push_back(document);
                    ++states.index;
                }
                states.keep(limit);
            } else if (what < 62) {
                if (held)
                    pointer.release();
                else
                    pointer.press();
                held = !held;
                run.clear();
            } else if (what < 80) {
                const bool could = states.index > 0;
                EXPECT_EQ(stack.canUndo(), could);
                const QVariantMap step = stack.undo();
                if (could) {
                    apply(document, step, true);
                    --states.index;
                    // What comes after it in the same press is a step of its own.
                    run.clear();
                } else {
                    EXPECT_TRUE(step.isEmpty());
                }
            } else if (what < 96) {
                const bool could = states.index + 1 < int(states.documents.size());
                EXPECT_EQ(stack.canRedo(), could);
                const QVariantMap step = stack.redo();
                if (could) {
                    apply(document, step, false);
                    ++states.index;
                    run.clear();
                } else {
                    EXPECT_TRUE(step.isEmpty());
                }
            } else {
                limit = chance(50) ? UndoStack::kDefaultLimit : 1 + int(random() % 6);
                stack.setLimit(limit);
                states.keep(limit);
            }
            ASSERT_EQ(document, states.documents[states.index]) << "action " << action;
            ASSERT_EQ(stack.index(), states.index) << "action " << action;
            ASSERT_EQ(stack.count() + 1, int(states.documents.size())) << "action " << action;
            ASSERT_LE(stack.count(), limit);
        }
        EXPECT_GT(undone.count(), 10);
        if (held)
            pointer.release();
    }
}

TEST(UndoStack, aRenamedTypeRenamesItsStepsAndTheirListsAndABadLimitChangesNothing)
{
    UndoStack stack;
    stack.push({{"kind", "value"}, {"type", "Fire"}, {"group", "Fire"}, {"before", 1}, {"after", 2}});
    stack.push({{"kind", "add"},
                {"effects", QVariantList{QVariantMap{{"type", "Fire"}, {"inStorage", false}},
                                         QVariantMap{{"type", "Smoke"}, {"inStorage", false}}}}});
    stack.push({{"kind", "value"}, {"type", "Smoke"}, {"before", 1}, {"after", 1}});
    EXPECT_EQ(stack.count(), 2) << "a step that changes nothing is none";

    stack.update({{"type", "Fire"}}, {{"type", "Blue"}, {"inStorage", true}});
    EXPECT_EQ(stack.step(0).value("type"), "Blue");
    EXPECT_EQ(stack.step(0).value("group"), "Fire");
    const QVariantList effects = stack.step(1).value("effects").toList();
    EXPECT_EQ(effects[0].toMap(), (QVariantMap{{"type", "Blue"}, {"inStorage", true}}));
    EXPECT_EQ(effects[1].toMap(), (QVariantMap{{"type", "Smoke"}, {"inStorage", false}}));
    stack.update({}, {{"type", "Everything"}});
    EXPECT_EQ(stack.step(0).value("type"), "Blue");

    MessageLog log;
    stack.setLimit(-3);
    EXPECT_EQ(stack.limit(), UndoStack::kDefaultLimit);
    EXPECT_EQ(stack.count(), 2);
    EXPECT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.contains("a limit of -3 steps is refused"));
}
