/*
 * Checks the progress word of a research job and its saved form. The word follows from the
 * scientists assigned and the work spent, both measured against the rule's cost, and a job without
 * scientists has its own word whatever was spent. The saving test sends a job through YAML into a
 * copy and then loads a partial node over it.
 */
#include <gtest/gtest.h>
#include "Campaign/ResearchJob.h"
#include "SavedRecord.h"
#include "LoadedRules.h"
#include "Rules/RuleResearch.h"

using namespace Orvane;

namespace
{
struct ProgressCase
{
	// The cost also picks the rule, whose name is "C" followed by this number.
	int ruleCost, assigned, spent;
	const char *word;
};
}

TEST(ResearchJob, ProgressWordJudgesAgainstTheRuleCost)
{
	LoadedRules rules(R"(
research:
  - {name: C500, cost: 500}
  - {name: C300, cost: 300}
  - {name: C100, cost: 100}
)");
	// Cases come in pairs on either side of a limit. For cost 300, 99 spent is 0.33 and still
	// unknown, while 100 is 0.3333 and known. For cost 100, 13 scientists are average and 14 good,
	// 25 are good and 26 excellent.
	const ProgressCase cases[] = {
		{500, 4, 500, "STR_AVERAGE"}, // 4 / 500 is exactly the poor threshold, not below it
		{500, 3, 500, "STR_POOR"},
		{300, 1, 100, "STR_POOR"}, // a third of 300 is already past 0.333
		{300, 1, 99, "STR_UNKNOWN"},
		{300, 0, 300, "STR_NONE"},
		{100, 13, 40, "STR_AVERAGE"},
		{100, 14, 40, "STR_GOOD"},
		{100, 25, 40, "STR_GOOD"},
		{100, 26, 40, "STR_EXCELLENT"},
	};
	for (const ProgressCase &c : cases)
	{
		ResearchJob job(rules.get()->getResearch("C" + std::to_string(c.ruleCost)));
		job.setAssigned(c.assigned);
		job.setSpent(c.spent);
		// The project's own cost field plays no part.
		job.setCost(1);
		EXPECT_EQ(job.getProgressWord(), c.word) << c.ruleCost << " " << c.assigned << " " << c.spent;
	}
}

TEST(ResearchJob, SavedFormReadsBackAndAbsentKeysKeepValues)
{
	LoadedRules rules("research: [{name: THEORY, cost: 50}]");
	ResearchJob job(rules.get()->getResearch("THEORY"));
	job.setAssigned(3);
	job.setSpent(20);
	job.setCost(60);
	const YAML::Node saved = savedRecord(job);
	EXPECT_EQ(saved["project"].as<std::string>(), "THEORY");

	ResearchJob copy(rules.get()->getResearch("THEORY"));
	copy.load(saved);
	EXPECT_EQ(YAML::Dump(savedRecord(copy)), YAML::Dump(saved));
	copy.load(YAML::Load("{spent: 25}"));
	EXPECT_EQ(copy.getAssigned(), 3);
	EXPECT_EQ(copy.getSpent(), 25);
	EXPECT_EQ(copy.getCost(), 60);
	// Text that is no number throws and does not count as zero.
	EXPECT_THROW(copy.load(YAML::Load("{assigned: lots}")), YAML::Exception);
}
