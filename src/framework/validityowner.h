// What a control of the framework needs of its window: the window's valid flag and its
// current control (the data window base and the dialog base have both). A failed
// validation in a control keeps the window from closing through them.
#pragma once

class CONTROL;

namespace framework {

class ValidityOwner
{
public:
    virtual ~ValidityOwner() = default;
    virtual bool VALID() const = 0;
    // The window's valid flag; windows grey their Close item while it is FALSE.
    virtual void VALID(bool valid) = 0;
    virtual CONTROL *CURRENTCONTROL() const = 0;
    virtual void CURRENTCONTROL(CONTROL *control) = 0;
};

} // namespace framework
