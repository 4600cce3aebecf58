// The member tests' names for the shared application fixture of tests/support.
#pragma once

#include "members/dtamitgliedbrowser.h"
#include "support/apptest.h"

namespace memberstest {

using namespace apptest;

class MembersTest : public apptest::AppTest
{
};

} // namespace memberstest
