/*
 * Reads animator controllers from JSON text and keeps the ones loaded by name in a process-wide
 * cache. Load checks the name, looks in the cache, reads the file and hands its text to Parse,
 * which builds the controller through a Reader. The Reader walks the document from parameters to
 * clips to layers, and links the result last, once the names it refers to exist. Bad parts add a
 * message to a shared problem list and are skipped or given a default, so one mistake does not
 * lose the rest of the file.
 */
#include "engine/animation/AnimationFile.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>

#include "engine/Assets.h"
#include "engine/Log.h"

namespace engine {

namespace {

using json = nlohmann::json;

// Builds one controller from one parsed document. Each method receives a "where" text that grows
// on the way down, such as clip "Run", curve 0, key 2, so that a message points at the exact spot.
class Reader {
public:
    // The source text is copied, but the problem list is held by reference and must outlive the
    // reader.
    Reader(std::string_view source, std::vector<std::string>& problems)
        : source_(source), problems_(problems) {}

    void Problem(const std::string& where, const std::string& what) {
        problems_.push_back(source_ + ": " + where + (where.empty() ? "" : ": ") + what);
    }

    // Reports members that this format does not have (usually a typo).
    void OnlyKeys(const json& j, const std::string& where, std::initializer_list<const char*> keys) {
        // An unknown member is only reported; the members that are known are still read.
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == k;
            if (!known) Problem(where, "unknown member \"" + it.key() + "\"");
        }
    }

    // T follows from the fallback, so the type of the literal at the call decides the conversion:
    // a fallback of 0 reads an int and cuts 2.7 to 2, while 0.0f reads a float. A missing member
    // gives the fallback silently, a member of the wrong type gives it with a problem.
    template <class T>
    T Number(const json& j, const char* key, T fallback, const std::string& where) {
        auto it = j.find(key);
        if (it == j.end()) return fallback;
        if (!it->is_number()) {
            Problem(where, std::string("\"") + key + "\" should be a number");
            return fallback;
        }
        return it->get<T>();
    }
    bool Bool(const json& j, const char* key, bool fallback, const std::string& where) {
        auto it = j.find(key);
        if (it == j.end()) return fallback;
        if (!it->is_boolean()) {
            Problem(where, std::string("\"") + key + "\" should be true or false");
            return fallback;
        }
        return it->get<bool>();
    }
    // Empty stands for missing, empty and wrongly typed alike. Only the wrong type is reported
    // here, so callers that require the text must test for empty themselves.
    std::string String(const json& j, const char* key, const std::string& where) {
        auto it = j.find(key);
        if (it == j.end()) return {};
        if (!it->is_string()) {
            Problem(where, std::string("\"") + key + "\" should be a string");
            return {};
        }
        return it->get<std::string>();
    }
    // The result points into the document passed in, so it is valid only as long as that document
    // is. Null means missing or not a list, and callers treat both as nothing to read.
    const json* Array(const json& j, const char* key, const std::string& where) {
        auto it = j.find(key);
        if (it == j.end()) return nullptr;
        if (!it->is_array()) {
            Problem(where, std::string("\"") + key + "\" should be a list");
            return nullptr;
        }
        return &*it;
    }

    // Returns null only when the value is not an object. Bad curves and events are dropped one by
    // one and the clip is still used.
    std::shared_ptr<AnimationClip> Clip(const std::string& name, const json& j) {
        std::string where = "clip \"" + name + "\"";
        if (!j.is_object()) {
            Problem(where, "should be an object");
            return nullptr;
        }
        OnlyKeys(j, where, {"length", "curves", "events"});
        auto clip = std::make_shared<AnimationClip>();
        clip->name = name;
        // The length has to be known before the events, which are clamped against it. A negative
        // length becomes 0, which also keeps the clamp range valid.
        clip->length = std::max(Number(j, "length", 0.0f, where), 0.0f);
        if (const json* curves = Array(j, "curves", where))
            for (std::size_t i = 0; i < curves->size(); ++i)
                Curve(*clip, (*curves)[i], where + ", curve " + std::to_string(i));
        if (const json* events = Array(j, "events", where))
            for (std::size_t i = 0; i < events->size(); ++i) {
                const json& e = (*events)[i];
                std::string ew = where + ", event " + std::to_string(i);
                if (!e.is_object()) {
                    Problem(ew, "should be an object");
                    continue;
                }
                OnlyKeys(e, ew, {"time", "function"});
                float time = Number(e, "time", 0.0f, ew);
                std::string fn = String(e, "function", ew);
                if (fn.empty()) {
                    Problem(ew, "has no \"function\"");
                    continue;
                }
                // In a clip of length 2, an event at 2.5 moves to 2 and one at -1 moves to 0. Left
                // outside, it would never be reached, since playback time stays within the clip.
                if (time < 0 || time > clip->length) {
                    Problem(ew, "time " + std::to_string(time) +
                                    " is outside the clip; it fires at the nearer end");
                    time = std::clamp(time, 0.0f, clip->length);
                }
                clip->events.push_back({time, std::move(fn)});
            }
        // Keys and events were appended in file order, while sampling and event firing both rely
        // on time order.
        clip->Sort();
        return clip;
    }

    // Appends the curve to the clip only at the end, so an early return for an unknown property or
    // missing keys leaves the clip without it. An empty key list is accepted and gives a curve
    // that drives nothing.
    void Curve(AnimationClip& clip, const json& j, const std::string& where) {
        if (!j.is_object()) {
            Problem(where, "should be an object");
            return;
        }
        OnlyKeys(j, where, {"path", "property", "constant", "keys"});
        AnimationCurve c;
        c.path = String(j, "path", where);
        std::string prop = String(j, "property", where);
        auto p = ParseAnimatedProperty(prop);
        if (!p) {
            Problem(where, "unknown property \"" + prop + "\"");
            return;
        }
        // The property must be settled before the keys are read, because it decides whether a
        // key's second element is a name or a number.
        c.property = *p;
        c.constant = Bool(j, "constant", false, where);
        const json* keys = Array(j, "keys", where);
        if (!keys) {
            Problem(where, "has no \"keys\"");
            return;
        }
        for (std::size_t i = 0; i < keys->size(); ++i) {
            const json& k = (*keys)[i];
            std::string kw = where + ", key " + std::to_string(i);
            bool sprite = c.property == AnimatedProperty::Sprite;
            // The array and size tests come first so that the two elements are looked at only when
            // they exist. A rejected key is skipped before anything is stored, which keeps keys
            // and sprites the same length for sprite curves; Sort pairs them by index only when
            // the lengths agree.
            if (!k.is_array() || k.size() != 2 || !k[0].is_number() ||
                (sprite ? !(k[1].is_string() || k[1].is_null()) : !(k[1].is_number() || k[1].is_boolean()))) {
                Problem(kw, sprite ? "should be [time, \"sprite name\"]" : "should be [time, value]");
                continue;
            }
            Keyframe key;
            key.time = k[0].get<float>();
            if (sprite) {
                // A null sprite is stored as an empty name, which the Animator takes as an order
                // to show no sprite.
                c.sprites.push_back(k[1].is_null() ? std::string() : k[1].get<std::string>());
            } else {
                // True and false become 1 and 0, so an "active" curve can be written with either
                // form and still meet its 0.5 threshold.
                key.value = k[1].is_boolean() ? (k[1].get<bool>() ? 1.0f : 0.0f) : k[1].get<float>();
            }
            c.keys.push_back(key);
        }
        clip.curves.push_back(std::move(c));
    }

    void Transition(AnimatorStateTransition& t, const json& j, const std::string& where) {
        OnlyKeys(j, where, {"to", "conditions", "exitTime", "canTransitionToSelf"});
        t.destination = String(j, "to", where);
        // The mere presence of the member switches the exit time on. If its value is not a number,
        // the transition still waits, for the fallback of 1, which is one full pass of the clip.
        if (j.contains("exitTime")) {
            t.hasExitTime = true;
            t.exitTime = Number(j, "exitTime", 1.0f, where);
        }
        t.canTransitionToSelf = Bool(j, "canTransitionToSelf", false, where);
        if (const json* conds = Array(j, "conditions", where))
            for (std::size_t i = 0; i < conds->size(); ++i) {
                const json& c = (*conds)[i];
                std::string cw = where + ", condition " + std::to_string(i);
                if (!c.is_object()) {
                    Problem(cw, "should be an object");
                    continue;
                }
                OnlyKeys(c, cw, {"parameter", "mode", "value"});
                AnimatorCondition cond;
                cond.parameter = String(c, "parameter", cw);
                std::string mode = String(c, "mode", cw);
                // The mode may be left out: a condition with a "value" compares for equality, and
                // one without tests that the parameter is not zero. So {"parameter": "combo",
                // "value": 2} means combo equals 2.
                if (mode.empty()) mode = c.contains("value") ? "equals" : "if";
                static const std::map<std::string, AnimatorConditionMode, std::less<>> modes{
                    {"if", AnimatorConditionMode::If},
                    {"equals", AnimatorConditionMode::Equals},
                    {"notEqual", AnimatorConditionMode::NotEqual},
                    {"greater", AnimatorConditionMode::Greater},
                    {"less", AnimatorConditionMode::Less}};
                auto m = modes.find(mode);
                // Dropping a condition leaves the transition with fewer tests to pass, and with
                // none left it depends on its exit time alone, if it has one.
                if (m == modes.end()) {
                    Problem(cw, "unknown mode \"" + mode + "\" (if, equals, notEqual, greater, less)");
                    continue;
                }
                cond.mode = m->second;
                // Thresholds are whole numbers because the Animator stores its parameters as ints.
                cond.threshold = Number(c, "value", 0, cw);
                t.conditions.push_back(std::move(cond));
            }
    }

    // Used for both a state's own transitions and a layer's any-state list. Order is kept, and it
    // matters: the Animator takes the first transition that holds. A null list, as Array gives for
    // a missing member, adds nothing.
    void Transitions(std::vector<AnimatorStateTransition>& out, const json* list, const std::string& where) {
        if (!list) return;
        for (std::size_t i = 0; i < list->size(); ++i) {
            std::string tw = where + ", transition " + std::to_string(i);
            if (!(*list)[i].is_object()) {
                Problem(tw, "should be an object");
                continue;
            }
            AnimatorStateTransition t;
            Transition(t, (*list)[i], tw);
            out.push_back(std::move(t));
        }
    }

    // Clips are read before layers because states look them up by name in the local map.
    // References by name to states and parameters are left for Link, so a transition may name a
    // state that comes later in the file.
    std::shared_ptr<AnimatorController> Controller(const json& root, std::string name) {
        auto c = std::make_shared<AnimatorController>();
        OnlyKeys(root, "", {"parameters", "clips", "layers"});
        c->name = std::move(name);  // the file's own name, which is what scenes refer to

        if (const json* params = Array(root, "parameters", ""))
            for (std::size_t i = 0; i < params->size(); ++i) {
                const json& p = (*params)[i];
                std::string pw = "parameter " + std::to_string(i);
                if (!p.is_object()) {
                    Problem(pw, "should be an object");
                    continue;
                }
                OnlyKeys(p, pw, {"name", "type", "default"});
                AnimatorControllerParameter param;
                param.name = String(p, "name", pw);
                std::string type = String(p, "type", pw);
                // A parameter of any other type is left out altogether, so conditions that name it
                // have nothing to refer to.
                if (type == "trigger") {
                    param.type = AnimatorControllerParameterType::Trigger;
                } else if (type == "int") {
                    param.type = AnimatorControllerParameterType::Int;
                    param.defaultInt = Number(p, "default", 0, pw);
                } else {
                    Problem(pw, "type should be \"trigger\" or \"int\"");
                    continue;
                }
                if (param.name.empty()) {
                    Problem(pw, "has no name");
                    continue;
                }
                c->parameters.push_back(std::move(param));
            }

        // Lives only during this call. States share ownership of the clips they use, so a clip
        // that no state names is freed when the map goes.
        std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips;
        if (auto it = root.find("clips"); it != root.end()) {
            if (!it->is_object())
                Problem("", "\"clips\" should be an object of clips by name");
            else
                for (auto ci = it->begin(); ci != it->end(); ++ci)
                    if (auto clip = Clip(ci.key(), ci.value())) clips[ci.key()] = std::move(clip);
        }

        const json* layers = Array(root, "layers", "");
        if (!layers || layers->empty()) Problem("", "has no layers");
        if (layers)
            for (std::size_t i = 0; i < layers->size(); ++i) {
                const json& l = (*layers)[i];
                std::string lw = "layer " + std::to_string(i);
                if (!l.is_object()) {
                    Problem(lw, "should be an object");
                    continue;
                }
                OnlyKeys(l, lw, {"name", "defaultState", "states", "anyState"});
                AnimatorControllerLayer layer;
                layer.name = String(l, "name", lw);
                // Unnamed layers are named by position: the first is "Base Layer", the second
                // "Layer 1". Messages after this point use the name instead of the number.
                if (layer.name.empty()) layer.name = i == 0 ? "Base Layer" : "Layer " + std::to_string(i);
                lw = "layer \"" + layer.name + "\"";
                layer.defaultState = String(l, "defaultState", lw);
                if (const json* states = Array(l, "states", lw))
                    for (std::size_t k = 0; k < states->size(); ++k) {
                        const json& s = (*states)[k];
                        std::string sw = lw + ", state " + std::to_string(k);
                        if (!s.is_object()) {
                            Problem(sw, "should be an object");
                            continue;
                        }
                        OnlyKeys(s, sw, {"name", "clip", "speed", "loop", "transitions", "onEnter"});
                        AnimatorState state;
                        state.name = String(s, "name", sw);
                        // The name is what transitions, the default state and Play refer to, so a
                        // state without one is dropped.
                        if (state.name.empty()) {
                            Problem(sw, "has no name");
                            continue;
                        }
                        sw = lw + ", state \"" + state.name + "\"";
                        std::string clip = String(s, "clip", sw);
                        // A state without a clip is allowed. An unknown clip is reported and the
                        // state stays without one, so transitions leading to it keep their target.
                        if (!clip.empty()) {
                            auto found = clips.find(clip);
                            if (found == clips.end())
                                Problem(sw, "unknown clip \"" + clip + "\"");
                            else
                                state.clip = found->second;
                        }
                        // Negative speeds become 0, which holds the clip at its start; clips do
                        // not play backwards.
                        state.speed = std::max(Number(s, "speed", 1.0f, sw), 0.0f);
                        state.loop = Bool(s, "loop", false, sw);
                        Transitions(state.transitions, Array(s, "transitions", sw), sw);
                        if (auto on = s.find("onEnter"); on != s.end()) {
                            if (!on->is_object()) {
                                Problem(sw, "\"onEnter\" should be an object of integers by parameter name");
                            } else {
                                for (auto oi = on->begin(); oi != on->end(); ++oi) {
                                    // Fractions such as 1.5 are rejected here instead of being
                                    // cut, unlike condition values. The remaining entries are
                                    // still read.
                                    if (!oi->is_number_integer()) {
                                        Problem(sw, "\"onEnter\": \"" + oi.key() + "\" should be an integer");
                                        continue;
                                    }
                                    // The index -1 marks a parameter that has not been resolved,
                                    // and Animator::Enter skips such entries.
                                    state.onEnter.push_back({oi.key(), oi->get<int>(), -1});
                                }
                            }
                        }
                        layer.states.push_back(std::move(state));
                    }
                Transitions(layer.anyStateTransitions, Array(l, "anyState", lw), lw + ", any state");
                c->layers.push_back(std::move(layer));
            }
        // Linking needs the complete set of layers, states and parameters. Its messages carry no
        // file name, so the source is put in front to match the others.
        for (auto& p : c->Link()) problems_.push_back(source_ + ": " + p);
        return c;
    }

private:
    std::string source_;
    std::vector<std::string>& problems_;
};

// The map is created on first use. Its comparator accepts a string_view, so Load can search
// without building a string.
std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> cache;
    return cache;
}

// "a/b/Hero.json" gives "Hero". A base name that is just ".json" is kept whole, so the result is
// not emptied by the cut.
std::string StemOf(std::string_view source) {
    auto slash = source.find_last_of('/');
    std::string_view base = slash == std::string_view::npos ? source : source.substr(slash + 1);
    if (base.size() > 5 && base.substr(base.size() - 5) == ".json") base.remove_suffix(5);
    return std::string(base);
}

}  // namespace

std::shared_ptr<AnimatorController> AnimationFile::Parse(std::string_view text, std::string_view source,
                                                         std::vector<std::string>& problems) {
    // The last argument turns exceptions off, so bad text comes back as a discarded value and is
    // reported like other problems.
    json root = json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        problems.push_back(std::string(source) + ": not valid JSON");
        return nullptr;
    }
    if (!root.is_object()) {
        problems.push_back(std::string(source) + ": should be a JSON object");
        return nullptr;
    }
    Reader reader(source, problems);
    return reader.Controller(root, StemOf(source));
}

std::shared_ptr<const AnimatorController> AnimationFile::Load(std::string_view name) {
    // Names come from scene files, which may arrive in a downloaded bundle: they stay inside
    // the animations folder.
    if (name.empty() || name.front() == '/' || name.find("..") != std::string_view::npos ||
        name.find('\\') != std::string_view::npos) {
        Log::Warning("Animation controller name \"" + std::string(name) +
                     "\" is not a file name in animations/");
        return nullptr;
    }
    auto& cache = Cache();
    // The key is the name exactly as given, so "Hero" and "Hero.json" read the same file but have
    // separate entries.
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::string file = name.size() > 5 && name.substr(name.size() - 5) == ".json"
                           ? std::string(name)
                           : std::string(name) + ".json";
    std::string path = Assets::Path("animations/" + file);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Warning("Animation file " + path + " cannot be read");
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> problems;
    // The path serves as the source, so the messages name the file and the controller takes its
    // name from the path's last part.
    std::shared_ptr<const AnimatorController> c = Parse(text.str(), path, problems);
    for (const auto& p : problems) Log::Warning(p);
    // A controller with problems is cached like one without, so its warnings appear once. A failed
    // load is not stored, and the next call tries the file again.
    if (c) cache.emplace(std::string(name), c);
    return c;
}

// Drops only the cache's own references. Animators that hold a controller keep it alive, while
// later loads read the files again.
void AnimationFile::ClearCache() {
    Cache().clear();
}

}  // namespace engine
