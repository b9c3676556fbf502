/*
 * Answers from the alternative a Notice holds which campaign objects it points to and what the log
 * calls it, and empties the makers of all kinds. The lists here follow the variant, so a kind
 * added or moved there needs a matching change here. The makers themselves live in the function
 * template noticeMaker, one per record type.
 */
#include "Notices.h"
#include <iterator>
#include <type_traits>
#include "Campaign/Craft.h"

namespace Orvane
{

namespace
{

// The pointer serves only to deduce the record types and is never followed, so null will do.
template <class... Records>
void clearAll(std::variant<Records...> *)
{
	((noticeMaker<Records>() = nullptr), ...);
}

template <class... Ts>
struct Overloaded : Ts...
{
	using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}

void clearNoticeMakers()
{
	clearAll(static_cast<Notice *>(nullptr));
}

std::vector<const void *> noticeNames(const Notice &notice)
{
	// A kind without a lambda of its own falls to the generic last one and names nothing, with no
	// compile error: a new record holding a campaign pointer needs its own. The list may contain
	// null.
	return std::visit(Overloaded{
		[](const UfoDetectedNotice &n) -> std::vector<const void *> { return {n.ufo}; },
		[](const AlienTerrorNotice &n) -> std::vector<const void *> { return {n.site}; },
		[](const GeoscapeCraftNotice &n) -> std::vector<const void *> { return {n.craft}; },
		// The screen reads the craft's destination again when it opens.
		[](const ConfirmLandingNotice &n) -> std::vector<const void *> {
			return {n.craft, n.craft != nullptr ? n.craft->getDestination() : nullptr};
		},
		[](const CraftPatrolNotice &n) -> std::vector<const void *> { return {n.craft}; },
		[](const LowFuelNotice &n) -> std::vector<const void *> { return {n.craft}; },
		[](const BaseDestroyedNotice &n) -> std::vector<const void *> { return {n.base}; },
		[](const BaseDefenseNotice &n) -> std::vector<const void *> { return {n.base, n.ufo}; },
		[](const NewPossibleResearchNotice &n) -> std::vector<const void *> { return {n.base}; },
		[](const NewPossibleManufactureNotice &n) -> std::vector<const void *> { return {n.base}; },
		[](const ProductionCompleteNotice &n) -> std::vector<const void *> { return {n.base}; },
		[](const AlienBaseNotice &n) -> std::vector<const void *> { return {n.alienBase}; },
		[](const SellNotice &n) -> std::vector<const void *> { return {n.base}; },
		[](const auto &) -> std::vector<const void *> { return {}; },
	}, notice);
}

const char *noticeKind(const Notice &notice)
{
	static const char *const names[] = {"defeat", "UFO lost", "UFO detected", "alien terror", "craft orders",
		"landing", "craft patrol", "low fuel", "craft error", "base destroyed", "base defence", "research complete",
		"research required", "new research", "new manufacture", "production", "items arriving", "monthly report",
		"alien base", "save", "error message", "sell"};
	// Checks the number of names, not their order: SellNotice is alternative 21, so "sell" must
	// stand at index 21.
	static_assert(std::size(names) == std::variant_size_v<Notice>, "one name per notice");
	return names[notice.index()];
}

}
