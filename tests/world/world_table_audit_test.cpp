/*
 * Checks the world table audit on two inputs. The compiled-in tables must report no errors and no
 * nodes outside a region. A set of deliberately broken tables must produce a fixed list of errors
 * in a fixed order, with one final error from the table readers.
 */
#include "support/world_table_audit.hpp"

#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "world/embedded_table.hpp"

namespace kelmora {
namespace {

// The tests are built with the fixture world: it must be whole.
TEST(WorldTableAudit, CompiledInTablesAreConsistent) {
    const WorldTableAudit audit = audit_compiled_tables();
    // Prints the audit report so it shows in the test output.
    std::cout << audit.report;
    EXPECT_TRUE(audit.errors.empty()) << testing::PrintToString(audit.errors);
    EXPECT_TRUE(audit.nodesWithoutRegion.empty()) << testing::PrintToString(audit.nodesWithoutRegion);
    // The report states each table's coverage; the hint table must have all 12 rows with every
    // field filled.
    EXPECT_NE(audit.report.find("hint_sources.json: 12 rows of the game's 12; name 12/12, nodeId 12/12, text 12/12"),
              std::string::npos);
}

TEST(WorldTableAudit, FindsBrokenTables) {
    // The five texts carry a repeated node key, a node in two regions, missing nodes and items in
    // a path and a source, and repeated source and hint names; c is in no region.
    const WorldTables tables{
        R"({"a": {}, "b": {}, "a": {}, "c": {}})",
        R"([{"name": "One", "nodeIds": ["a", "b"]}, {"name": "Two", "nodeIds": ["b", "x"]}])",
        R"([{"fromId": "a", "toId": "y", "requiredItems": ["Bombs", {"name": "Bomb", "quantity": 2}], "requiredNodes": ["z"]}])",
        R"([{"name": "S", "nodeId": "w", "vanillaItem": "Herbs"}, {"name": "S", "nodeId": "a", "vanillaItem": "Herb"}])",
        R"({"k": {"name": "K", "nodeId": "v", "text": ""}, "k": {"name": "K2"}})"};
    const WorldTableAudit audit = audit_world_tables(embedded_table_text("items.json"), tables);
    const std::vector<std::string> expected = {
        "node id 'a' stands twice",
        "hint source key 'k' stands twice",
        "node 'b' is in 'One' and 'Two'",
        "region 'Two' names the missing node 'x'",
        "path a --> y names the missing node 'y'",
        "path a --> y names the missing node 'z'",
        "path a --> y names the missing item 'Bombs'",
        "item source 'S' names the missing node 'w'",
        "item source 'S' names the missing item 'Herb'",
        "item source name 'S' stands twice",
    };
    // One error more than listed: the last one reports that the readers refused the tables, and
    // only its prefix is checked.
    ASSERT_EQ(audit.errors.size(), expected.size() + 1) << testing::PrintToString(audit.errors);
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(audit.errors[i], expected[i]);
    EXPECT_EQ(audit.errors[expected.size()].rfind("the readers refuse the tables: ", 0), 0u);
    EXPECT_EQ(audit.nodesWithoutRegion, std::vector<std::string>{"c"});
    // The repeated a is counted once, so three distinct nodes are counted.
    EXPECT_NE(audit.report.find("nodes in no region: 1 of 3"), std::string::npos);
}

}  // namespace
}  // namespace kelmora
