#pragma once
#include <string>
#include <vector>

namespace Orvane
{

/// The names and looks from which new soldiers are drawn: one ".nam" file.
class SoldierNamePool
{
public:
	SoldierNamePool();
	/// Reads "SoldierName/" + stem + ".nam", appending its names to the lists. A pool
	/// that could not name a soldier of either gender, or whose look weights leave
	/// nothing to draw, is refused with an Exception naming the file.
	void load(const std::string &stem);
	/// A new name; the soldier's gender (0 male, 1 female) goes to gender.
	std::wstring genName(int *gender) const;
	/// A look from 0 to 3 by the weights; brings the weights to four entries first.
	int pickLook();

	const std::vector<std::wstring> &getMaleFirst() const { return _maleFirst; }
	const std::vector<std::wstring> &getFemaleFirst() const { return _femaleFirst; }
	const std::vector<std::wstring> &getMaleLast() const { return _maleLast; }
	const std::vector<std::wstring> &getFemaleLast() const { return _femaleLast; }
	const std::vector<int> &getLookWeights() const { return _lookWeights; }
	int getTotalWeight() const { return _totalWeight; }

private:
	std::vector<std::wstring> _maleFirst, _femaleFirst, _maleLast, _femaleLast;
	std::vector<int> _lookWeights;
	int _totalWeight;
};

}
