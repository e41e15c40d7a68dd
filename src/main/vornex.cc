// The program's entry: the host made to behave as the program expects, then
// the run.
#include "main/driver.h"
#include "platform/start.h"

int main(int argc, char** argv) {
  vornex::PlatformStart();
  return vornex::RunVornex(vornex::ProgramArguments(argc, argv));
}
