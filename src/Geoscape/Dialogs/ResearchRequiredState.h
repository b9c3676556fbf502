#pragma once
#include "GeoscapeNoticeState.h"

namespace Orvane
{

class RuleItem;

/// A weapon was researched, but its ammunition must be researched before it can be made.
class ResearchRequiredState : public GeoscapeNoticeState
{
public:
	explicit ResearchRequiredState(const RuleItem *weapon);
	~ResearchRequiredState() override;

	TextButton *getOkButton() const { return _btnOk; }
	Text *getMessage() const { return _txtMessage; }

private:
	TextButton *_btnOk;
	Text *_txtMessage;
};

}
