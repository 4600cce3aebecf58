#include "lists/prngebzw3490.h"

namespace lists {

// The sheet and address block of the one-club labels, in a fixed order.
const LabelFormSpec kPrnGebZw3490{
    "PRNGEBZW3490", LabelFormSpec::Source::ClubExtract, print::zweckform3490, "GebList2", false, "ARIAL", false};

} // namespace lists
