// A plain object to put among a widget's children: it records its first member when it
// goes, so a test sees whether something that should only touch its own child object
// wrote into this one instead.
#pragma once

#include <QObject>

namespace testsupport {

class Bystander : public QObject
{
public:
    Bystander(QObject *parent, quintptr *seen) : QObject(parent), m_seen(seen) {}
    ~Bystander() override { *m_seen = m_marker; }

    static constexpr quintptr kMarker = 0x5eed;

private:
    quintptr m_marker = kMarker; // first member: where a filter keeps its control
    quintptr *m_seen;
};

} // namespace testsupport
