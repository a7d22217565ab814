// What the element walks of both Slack readers need to know; each program passes its constant,
// tests their own values.
#pragma once

namespace slack {

struct SlackWalkRules {
  // Elements at this depth or deeper (the walk's start is depth 0) are never read.
  int maxDepth = 0;
  // The same for the searches below one message, counted from the message: its texts (the
  // desktop reader) and its reply count (the web reader).
  int textDepthLimit = 0;
  int replyCountDepthLimit = 0;
};

}  // namespace slack
