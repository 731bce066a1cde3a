// What a message that ends a run most often means in practice, for a
// tooltip beside the message itself.
#pragma once

#include <string>
#include <string_view>

// The likely cause of a run's message and how to avoid it; "" when there is
// nothing to add. The message may end with its full stop or not.
std::string FaultContext(std::string_view message);
