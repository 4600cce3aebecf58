// PRNGEBZW3490: address labels on Zweckform 3490 sheets, one for every row of the work table
// GEBLIST in name order (GebList2), with the organisation's sender line; it reads no
// hand-over variable. The all-members report window prints one club's extract with it, the
// age and membership report windows what they found. (The birthday lists print their
// GEBLIST with it too.)
#pragma once

#include "lists/labelforms.h"

namespace lists {
extern const LabelFormDefinition kPrnGebZw3490;
} // namespace lists

class PRNGEBZW3490 final : public lists::LabelForm
{
public:
    PRNGEBZW3490() : LabelForm(lists::kPrnGebZw3490, lists::ListChoice{}) {}
};
