/*
 * Drives FlxObject directly, with no game or state around it: a test writes motion values, calls
 * update with a chosen step and compares position and speed. Other cases read and write fields by
 * name and check box geometry.
 */
#include <gtest/gtest.h>

#include <utility>

#include "flixel/FlxObject.h"

TEST(Object, MotionIntegratesVelocityAccelerationDragAndLimit) {
    struct Case {
        double v, a, drag, max, dt;
        double expectV, expectDx;
    } cases[] = {
        {100, 0, 0, 0, 0.5, 100, 50}, // steady
        {0, 200, 0, 0, 0.5, 100, 25}, // accelerating: average of old and new speed
        {100, 0, 300, 0, 0.5, 0, 25}, // drag stops at 0, not past it
        {-100, 0, 100, 0, 0.5, -50, -37.5}, {0, 1000, 0, 150, 0.5, 150, 37.5}, // limit
        {100, 0, 50, 0, 0.5, 75, 43.75},
    };
    for (auto& c : cases) {
        FlxObject o(10, 0, 1, 1);
        o.velocity().x = c.v;
        o.acceleration().x = c.a;
        o.drag().x = c.drag;
        o.maxVelocity().x = c.max;
        o.update(c.dt);
        EXPECT_DOUBLE_EQ(o.velocity().x, c.expectV) << c.v << " " << c.a << " " << c.drag;
        EXPECT_DOUBLE_EQ(o.x - 10, c.expectDx) << c.v << " " << c.a << " " << c.drag;
    }
}

TEST(Object, AStillObjectCarriesNoMotionUntilOneIsWritten) {
    FlxObject o(10, 20, 1, 1);
    o.update(1);
    EXPECT_FALSE(o.hasMotion());
    // The const call reads zeros, and the hasMotion check below shows that reading created
    // nothing.
    EXPECT_EQ(std::as_const(o).velocity(), FlxPoint(0, 0));
    EXPECT_EQ(o.getNumber("drag.x"), 0.0) << "reading by name makes none either";
    EXPECT_EQ(o.getNumber("angularVelocity"), 0.0);
    EXPECT_FALSE(o.hasMotion());
    EXPECT_TRUE(o.set("angularVelocity", ScriptValue(90)));
    EXPECT_TRUE(o.hasMotion());
    o.update(0.5);
    EXPECT_DOUBLE_EQ(o.angle, 45);
    EXPECT_DOUBLE_EQ(o.x, 10) << "only the speed written moves it";
}

TEST(Object, PropertiesByNameReadWriteAndRefuseUnknownOrWrongKinds) {
    auto o = std::make_shared<FlxObject>(1, 2, 3, 4);
    EXPECT_EQ(o->getNumber("x"), 1.0);
    EXPECT_TRUE(o->set("velocity.y", ScriptValue(5)));
    EXPECT_EQ(o->velocity().y, 5);
    EXPECT_TRUE(o->set("ID", ScriptValue(2.9)));
    EXPECT_EQ(o->ID, 2) << "int fields truncate";
    // A text value for a number field is refused and leaves the old number in place.
    EXPECT_FALSE(o->set("x", ScriptValue("left")));
    EXPECT_EQ(o->x, 1);
    EXPECT_FALSE(o->set("nosuch", ScriptValue(1)));
    EXPECT_TRUE(o->get("nosuch").isNone());
    std::string error;
    o->call("nosuch", {}, &error);
    EXPECT_EQ(error, "Null Function Pointer");
}

TEST(Object, MidpointAndStrictOverlap) {
    FlxObject a(0, 0, 10, 10), touching(10, 0, 10, 10), inside(5, 5, 2, 2);
    EXPECT_EQ(a.getMidpoint(), FlxPoint(5, 5));
    // The boxes share just the edge at x = 10, which does not count as overlap.
    EXPECT_FALSE(a.overlaps(touching));
    EXPECT_TRUE(a.overlaps(inside));
}
