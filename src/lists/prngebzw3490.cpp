#include "lists/prngebzw3490.h"

namespace lists {

// The birthday labels stand higher on the 3490 sheet than the member labels: first row at
// 40, a row of 380 (the Herma sheet's measures), and "PLZ ORT" with the separating blank.
const LabelFormDefinition kPrnGebZw3490{
    "PRNGEBZW3490", LabelFormDefinition::Source::ClubExtract, print::herma4615, "GebList2", true, "ARIAL", false};

} // namespace lists
