#pragma once

// The backend's key codes: what a key event's `key` holds. Codes follow the classic browser key codes;
// NONE (-1) is a key with no code, ANY (-2) a query about every key. The framework's FlxKey names them.
namespace backend::keys {
constexpr int ANY = -2;
constexpr int NONE = -1;
constexpr int A = 65, B = 66, C = 67, D = 68, E = 69, F = 70, G = 71, H = 72, I = 73, J = 74, K = 75, L = 76,
              M = 77, N = 78, O = 79, P = 80, Q = 81, R = 82, S = 83, T = 84, U = 85, V = 86, W = 87, X = 88,
              Y = 89, Z = 90;
constexpr int ZERO = 48, ONE = 49, TWO = 50, THREE = 51, FOUR = 52, FIVE = 53, SIX = 54, SEVEN = 55,
              EIGHT = 56, NINE = 57;
constexpr int PAGEUP = 33, PAGEDOWN = 34, HOME = 36, END = 35, INSERT = 45, ESCAPE = 27, MINUS = 189,
              PLUS = 187, DELETE = 46, BACKSPACE = 8, LBRACKET = 219, RBRACKET = 221, BACKSLASH = 220,
              CAPSLOCK = 20, SEMICOLON = 186, QUOTE = 222, ENTER = 13, SHIFT = 16, COMMA = 188, PERIOD = 190,
              SLASH = 191, GRAVEACCENT = 192, CONTROL = 17, ALT = 18, SPACE = 32, UP = 38, DOWN = 40,
              LEFT = 37, RIGHT = 39, TAB = 9, WINDOWS = 15, MENU = 302, PRINTSCREEN = 301, BREAK = 19,
              NUMLOCK = 144, SCROLL_LOCK = 145;
constexpr int F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117, F7 = 118, F8 = 119, F9 = 120,
              F10 = 121, F11 = 122, F12 = 123;
constexpr int NUMPADZERO = 96, NUMPADONE = 97, NUMPADTWO = 98, NUMPADTHREE = 99, NUMPADFOUR = 100,
              NUMPADFIVE = 101, NUMPADSIX = 102, NUMPADSEVEN = 103, NUMPADEIGHT = 104, NUMPADNINE = 105,
              NUMPADMULTIPLY = 106, NUMPADPLUS = 107, NUMPADMINUS = 109, NUMPADPERIOD = 110,
              NUMPADSLASH = 111;
// Highest code that names a key; key state arrays are sized by it.
constexpr int MAX_CODE = 302;
} // namespace backend::keys
