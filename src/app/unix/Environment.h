#pragma once

#include <functional>
#include <string>
#include <vector>

// How start-up reads the environment. The choices take it as a function, so that their tests
// can hand them one; the program hands them EnvironmentValue, its one reader of its own.

using TEnvironment = std::function<const char *(const char *name)>;

/* The value of `name` in the program's environment; null when it is not there. */
const char *EnvironmentValue(const char *name);

/* Whether an environment value is there and not empty. */
inline bool IsSet(const char *value)
{
    return value && *value;
}

/* `text` cut at each `separator`, empty parts included. */
std::vector<std::string> Split(const std::string &text, char separator);
