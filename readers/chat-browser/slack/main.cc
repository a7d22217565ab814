#include "readers/chat-browser/slack/driver.h"

int main(int argc, char** argv) { return slack::browser::runSlackBrowserReader(argc, argv); }
