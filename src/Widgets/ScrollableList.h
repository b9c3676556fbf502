#pragma once

namespace Orvane
{

/// What an arrow button needs of the list it scrolls. Both operations do nothing while the
/// list may not scroll or has no more lines than fit.
class ScrollableList
{
public:
	virtual ~ScrollableList() = default;
	/// One line up; all the way (toTop) or by the wheel speed (byWheel) instead.
	virtual void scrollUp(bool toTop, bool byWheel) = 0;
	/// One line down; to the last page (toBottom) or by the wheel speed (byWheel) instead.
	virtual void scrollDown(bool toBottom, bool byWheel) = 0;
};

}
