// APP: the application object with the event loop. main() makes the QApplication, then
// the program's APP subclass, and sends it START, which usually ends in EXEC.
#pragma once

#include "platform/runtime/value.h"

// Modes of EXEC: run until QUIT, or process the waiting events and return.
constexpr int EXECNORMAL = 0;
constexpr int EXECWHILEEVENT = 1;

class APP : public rt::Object
{
public:
    APP();
    ~APP() override;
    QString className() const override { return QStringLiteral("APP"); }
    // Runs the event loop (EXECNORMAL) until QUIT, or processes pending events and returns.
    int EXEC(int mode = EXECNORMAL);
    // Ends the event loop after the current event.
    void QUIT();
    virtual void START() {}
    // The application object, or null before one exists.
    static APP *instance();
};
