#pragma once
#include <string_view>

// Easing curves: t runs 0..1 over a tween, the result is the eased fraction.
namespace FlxEase {

using EaseFunction = double (*)(double);

double linear(double t);

double quadIn(double t);
double quadOut(double t);
double quadInOut(double t);
double cubeIn(double t);
double cubeOut(double t);
double cubeInOut(double t);
double quartIn(double t);
double quartOut(double t);
double quartInOut(double t);
double quintIn(double t);
double quintOut(double t);
double quintInOut(double t);

double smoothStepIn(double t);
double smoothStepOut(double t);
double smoothStepInOut(double t);
double smootherStepIn(double t);
double smootherStepOut(double t);
double smootherStepInOut(double t);

double sineIn(double t);
double sineOut(double t);
double sineInOut(double t);
double circIn(double t);
double circOut(double t);
double circInOut(double t);
double expoIn(double t);
double expoOut(double t);
double expoInOut(double t);

double backIn(double t);
double backOut(double t);
double backInOut(double t);
double elasticIn(double t);
double elasticOut(double t);
double elasticInOut(double t);
double bounceIn(double t);
double bounceOut(double t);
double bounceInOut(double t);

// By the function's own name ("cubeOut"), exact case; nullptr for unknown names.
EaseFunction byName(std::string_view name);

} // namespace FlxEase
