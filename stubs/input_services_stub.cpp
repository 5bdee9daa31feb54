// Stand-ins around the input word's settings, until their modules are built.
#include "stubs/input_services_stub.h"

#include "kernel/settings.h"

InputServicesStubRecord input_services_stub;

void InputServicesStubToProgramStart() {
  input_services_stub = InputServicesStubRecord{};
  detail_level = 0;
}
