#pragma once
#include "GeoscapeNoticeState.h"

namespace Orvane
{

class RuleResearch;

/// A research topic is finished; offers its encyclopaedia article and that of a topic
/// obtained for free with it.
class ResearchCompleteState : public GeoscapeNoticeState
{
public:
	/// topic: none when it was known already; bonus: the free topic, or none.
	ResearchCompleteState(const RuleResearch *topic, const RuleResearch *bonus);
	~ResearchCompleteState() override;

	/// Closes and opens the free topic's article, then the finished one's above it.
	void onViewReports(InputEvent *action);

	TextButton *getOkButton() const { return _btnOk; }
	TextButton *getReportsButton() const { return _btnReports; }
	Text *getTitle() const { return _txtTitle; }
	Text *getTopic() const { return _txtTopic; }

private:
	const RuleResearch *_topic, *_bonus;
	TextButton *_btnOk, *_btnReports;
	Text *_txtTitle, *_txtTopic;
};

}
