// The MMX header Eigen includes before SSE2's, which this emscripten lacks;
// Eigen's doubles use none of MMX.
#pragma once
