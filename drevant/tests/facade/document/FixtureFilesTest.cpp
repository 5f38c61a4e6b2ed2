// Writes the golden fleet documents (run once by hand with
// --gtest_also_run_disabled_tests --gtest_filter='*WriteFixtureFiles*').
#include "drevant/tests/facade/document/DocumentFixtures.h"

namespace drevant::test {
namespace {

TEST(DocumentFixtures, DISABLED_WriteFixtureFiles)
{
    DocumentFolder folder;
    for (std::uint32_t minor : kFixtureMinors) WriteBytes(FixturePath(FixtureName(minor)), LayOutFixture(minor));
}

}  // namespace
}  // namespace drevant::test
