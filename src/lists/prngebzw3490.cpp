#include "lists/prngebzw3490.h"

namespace lists {

// The sheet and address block of the one-club labels, in a fixed order.
const LabelFormDefinition kPrnGebZw3490{
    "PRNGEBZW3490", LabelFormDefinition::Source::ClubExtract, print::zweckform3490, "GebList2", false, "ARIAL", false};

} // namespace lists
