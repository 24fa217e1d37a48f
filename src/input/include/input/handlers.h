// The input handlers, run by the frame dispatcher once per frame in this order.
#pragma once

void HandleKeys();
void HandlePointer();
void HandleClicks();
