#pragma once
// The sign-in pass: once per program run, at the end of a refresh pass, every rule of the
// sign-in list is carried out in its site's browser box.

#include <array>

#include "browser/BrowserBoxApi.h"
#include "controls/KeptSlider.h"
#include "controls/ListBox.h"
#include "cycle/PumpedWait.h"
#include "cycle/RunCounters.h"

namespace lumtrell {

// The one header a sign-in post carries.
inline constexpr char kSignInPostHeader[] =
    "Content-Type: application/x-www-form-urlencoded;charset=utf-8";

// Carries out the rules of the list, in list order, unless counters.signInDone is set
// (then it returns at once), and sets signInDone at the end, also for an empty list.
//
// The number of items is read once; an item deleted meanwhile reads as an empty line.
// Each item's text is taken as GB18030 bytes and parsed (ParseSignInRule). A rule uses the
// box of its site, boxes[site - 1]:
//  - "G": loads the target; with a variable, only when the page field lookup finds the
//    box's page ready, with every "{variable}" (any ASCII case) replaced by the value as
//    read, neither escaped nor percent-encoded;
//  - "P": posts the post data to the address with kSignInPostHeader; with a variable whose
//    page is ready the placeholder is replaced, otherwise the data is posted as it is;
//  - any other method makes no request.
// Every rule whose site is 1 to 8 is followed by a pause of the slider's kept position in
// seconds; a rule whose site is not 1 to 8 names no box, makes no request and no pause.
// Requests are not awaited: the next rule's lookup waits for whatever the box then loads.
//
// Returns Quitting, at once and without any further request, when the program begins to
// quit during one of its waits; signInDone then stays as it was.
WaitResult SignInPass(const ListBox& rules, const std::array<BrowserBoxApi*, 8>& boxes,
                      const KeptSlider& siteInterval, RunCounters& counters);

}  // namespace lumtrell
