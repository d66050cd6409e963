// A QApplication that catches dirpad's errors where Qt hands an event to a widget, as the
// program's application object does, and keeps the last message for the test to read.
#pragma once

#include "base/exceptions.h"

#include <QApplication>
#include <string>

class CatchingApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const dirpad::Exception& e) {
            lastError = e.message();
            return false;
        }
    }

    std::string lastError;
};

#define DIRPAD_TEST_MAIN(TestObject)                                                               \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        CatchingApplication app(argc, argv);                                                       \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
