// The responder slot of the modal seam.
#include "platform/gui/modalseam.h"

namespace gui {

namespace {
ModalResponder *g_responder = nullptr;
}

ModalResponder *modalResponder()
{
    return g_responder;
}

ModalResponder *setModalResponder(ModalResponder *responder)
{
    ModalResponder *old = g_responder;
    g_responder = responder;
    return old;
}

} // namespace gui
