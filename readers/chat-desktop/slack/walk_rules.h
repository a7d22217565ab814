// What the element walks of both Slack readers need to know; each program passes its constant,
// tests their own values.
#pragma once

namespace slack {

struct SlackWalkRules {
  // Elements at this depth or deeper (the walk's start is depth 0) are never read. Searches
  // with a limit of their own (a message's texts, the reply count) keep it.
  int maxDepth = 0;
};

}  // namespace slack
