// A prompt that keeps every message and answers questions as told.
#pragma once

#include <string>
#include <vector>

#include "ToolPrompt.h"

// Stands in for the message boxes, so code that asks or warns runs without waiting for anyone.
struct RecordingPrompt : IToolPrompt {
  struct Shown {
    std::u16string text;
    std::u16string caption;
  };
  std::vector<Shown> shown;
  // Questions are declined unless a test sets another answer first.
  Answer answer = Answer::Cancel;

  void Message(std::u16string_view text, std::u16string_view caption, Icon) override {
    // Copied because the views need not outlive the call.
    shown.push_back({std::u16string(text), std::u16string(caption)});
  }
  Answer Confirm(std::u16string_view text, std::u16string_view caption) override {
    shown.push_back({std::u16string(text), std::u16string(caption)});
    return answer;
  }
  // Leaves out the captions, so one comparison checks number, order and wording.
  std::vector<std::u16string> Texts() const {
    std::vector<std::u16string> texts;
    for (const Shown& s : shown) texts.push_back(s.text);
    return texts;
  }
};
