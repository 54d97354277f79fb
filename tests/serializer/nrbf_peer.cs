// Test peer: the reference .NET binary formatter (Mono) on the game's record classes.
//
// The serializer tests compile this file with mcs into a temporary folder and run it with mono,
// so our MS-NRBF reader and writer are checked against the real formatter:
//
//   peer write-save TEXT OUT    builds a PlayerDataSerializeable from TEXT, serializes it to OUT
//   peer read-save  IN          deserializes IN and prints the record as TEXT on standard output
//   peer write-promo TEXT OUT   the same for PromoDataSrialized (read-promo),
//   peer write-lists TEXT OUT   and for EnvironmentLists (read-lists), which shows how the
//                               formatter shares list metadata and empty arrays
//
// TEXT is one "key=value" line per field, in declaration order: "PlayerGold=100",
// "CarsList.Count=2", "CarsList[0].Speed=1.5". Reals use the round-trip format, bools are
// "true"/"false", strings are quoted with \" \\ \n escapes, a null string or list is "null".
// "CarsList.Capacity=N" (write only) sets the list capacity after the elements are added.
//
// The assembly name the binary gets from -out: is the library name the formatter records. Built
// with -define:OTHER_BUILD the peer stands for another build of the game: another version, and
// PlayerEnvironment declares its members in another order.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

#if OTHER_BUILD
[assembly: AssemblyVersion("2.1.0.0")]
#endif

[Serializable]
public class PlayerCar {
    public int ID;
    public int UnlockPrice;
    public int UpgradePrice;
    public int UpgradeLevel;
    public float Speed;
    public float Acceleration;
    public float Control;
    public float N2O;
    public bool isLocked;
    public bool isFullyUpgraded;
}

[Serializable]
public class PlayerEnvironment {
#if OTHER_BUILD
    public bool isLocked;
    public int UnlockPrice;
    public int ID;
#else
    public int ID;
    public int UnlockPrice;
    public bool isLocked;
#endif
}

[Serializable]
public class PlayerDataSerializeable {
    public int PlayerGold;
    public int PlayerCash;
    public int Rank;
    public int xpoints;
    public List<PlayerCar> CarsList;
    public List<PlayerEnvironment> envioronmentList;
    public int CurrentSelectedVehicle;
    public int LastUnlockedVehicle;
    public int CurrentMode;
    public int CurrentEnvironment;
    public int SelectedControl;
    public bool isSoundOn;
    public bool isMusicOn;
    public bool isRemoveAds;
    public bool isPromoClicked;
    public int currentSelectMountainLevel;
    public int currentSelectLevel;
    public bool isRateUSDone;
    public int LastUnlockedLevel;
    public int LastUnlockedMountainLevel;
    public bool isHighQuality;
    public float BestTime;
    public bool isNotFirstTime;
    public float SensitivityValue;
}

[Serializable]
public class PromoDataSerializeableScript {
    public int Id;
    public string gameLink;
    public bool isPromoClicked;
}

[Serializable]
public class PromoDataSrialized {
    public List<PromoDataSerializeableScript> PromoListList;
}

[Serializable]
public class EnvironmentLists {
    public List<PlayerEnvironment> First;
    public string Note;
    public List<PlayerEnvironment> Second;
    public List<PlayerEnvironment> Third;
}

static class Peer {
    static readonly CultureInfo Inv = CultureInfo.InvariantCulture;

    // Reads and prints the public fields of a record by reflection, in declaration order of the
    // non-other build (the text format is the same for every build).
    static readonly Dictionary<Type, string[]> Order = new Dictionary<Type, string[]> {
        { typeof(PlayerEnvironment), new[] { "ID", "UnlockPrice", "isLocked" } },
    };

    static string[] FieldNames(Type t) {
        string[] names;
        if (Order.TryGetValue(t, out names)) return names;
        var list = new List<string>();
        foreach (var f in t.GetFields(BindingFlags.Public | BindingFlags.Instance)) list.Add(f.Name);
        return list.ToArray();
    }

    static string Quote(string s) {
        if (s == null) return "null";
        var b = new StringBuilder("\"");
        foreach (char c in s) {
            if (c == '"' || c == '\\') b.Append('\\').Append(c);
            else if (c == '\n') b.Append("\\n");
            else b.Append(c);
        }
        return b.Append('"').ToString();
    }

    static string Unquote(string s) {
        if (s == "null") return null;
        if (s.Length < 2 || s[0] != '"' || s[s.Length - 1] != '"') throw new Exception("bad string " + s);
        var b = new StringBuilder();
        for (int i = 1; i < s.Length - 1; i++) {
            if (s[i] == '\\') {
                i++;
                b.Append(s[i] == 'n' ? '\n' : s[i]);
            } else {
                b.Append(s[i]);
            }
        }
        // Equal texts become one string object, as our writer de-duplicates strings by value.
        return String.Intern(b.ToString());
    }

    static void Print(TextWriter o, string prefix, object record) {
        var t = record.GetType();
        foreach (var name in FieldNames(t)) {
            var f = t.GetField(name);
            object v = f.GetValue(record);
            string key = prefix + name;
            if (f.FieldType == typeof(int)) o.WriteLine(key + "=" + ((int)v).ToString(Inv));
            else if (f.FieldType == typeof(bool)) o.WriteLine(key + "=" + ((bool)v ? "true" : "false"));
            else if (f.FieldType == typeof(float)) o.WriteLine(key + "=" + ((float)v).ToString("R", Inv));
            else if (f.FieldType == typeof(string)) o.WriteLine(key + "=" + Quote((string)v));
            else {
                var list = (System.Collections.IList)v;
                if (list == null) { o.WriteLine(key + "=null"); continue; }
                o.WriteLine(key + ".Count=" + list.Count.ToString(Inv));
                for (int i = 0; i < list.Count; i++) {
                    if (list[i] == null) o.WriteLine(key + "[" + i + "]=null");
                    else Print(o, key + "[" + i + "].", list[i]);
                }
            }
        }
    }

    static Dictionary<string, string> ReadText(string path) {
        var d = new Dictionary<string, string>();
        foreach (var line in File.ReadAllLines(path, new UTF8Encoding(false))) {
            if (line.Length == 0) continue;
            int eq = line.IndexOf('=');
            d[line.Substring(0, eq)] = line.Substring(eq + 1);
        }
        return d;
    }

    static object Build(Type t, Dictionary<string, string> d, string prefix) {
        object record = Activator.CreateInstance(t);
        foreach (var name in FieldNames(t)) {
            var f = t.GetField(name);
            string key = prefix + name;
            if (f.FieldType.IsGenericType) {
                string count;
                if (!d.TryGetValue(key + ".Count", out count)) continue;  // stays null
                var list = (System.Collections.IList)Activator.CreateInstance(f.FieldType);
                var elem = f.FieldType.GetGenericArguments()[0];
                int n = int.Parse(count, Inv);
                for (int i = 0; i < n; i++) {
                    string k = key + "[" + i + "]";
                    list.Add(d.ContainsKey(k) ? null : Build(elem, d, k + "."));
                }
                string capacity;
                if (d.TryGetValue(key + ".Capacity", out capacity))
                    f.FieldType.GetProperty("Capacity").SetValue(list, int.Parse(capacity, Inv), null);
                f.SetValue(record, list);
                continue;
            }
            string v;
            if (!d.TryGetValue(key, out v)) throw new Exception("missing " + key);
            if (f.FieldType == typeof(int)) f.SetValue(record, int.Parse(v, Inv));
            else if (f.FieldType == typeof(bool)) f.SetValue(record, v == "true");
            else if (f.FieldType == typeof(float)) f.SetValue(record, float.Parse(v, Inv));
            else f.SetValue(record, Unquote(v));
        }
        return record;
    }

    static int Main(string[] args) {
        var o = new StreamWriter(Console.OpenStandardOutput(), new UTF8Encoding(false));
        o.NewLine = "\n";
        try {
            string kind = args[0].Substring(args[0].IndexOf('-') + 1);
            var root = kind == "save" ? typeof(PlayerDataSerializeable)
                     : kind == "promo" ? typeof(PromoDataSrialized) : typeof(EnvironmentLists);
            var formatter = new BinaryFormatter();
            if (args[0].StartsWith("write")) {
                object record = Build(root, ReadText(args[1]), "");
                using (var s = File.Create(args[2])) formatter.Serialize(s, record);
            } else {
                object record;
                using (var s = File.OpenRead(args[1])) record = formatter.Deserialize(s);
                if (record.GetType() != root) throw new Exception("root is " + record.GetType());
                Print(o, "", record);
            }
        } catch (Exception e) {
            Console.Error.WriteLine("peer: " + e.GetType().Name + ": " + e.Message);
            return 1;
        } finally {
            o.Flush();
        }
        return 0;
    }
}
