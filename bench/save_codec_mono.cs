// The reference for bench_save_codec: Mono's BinaryFormatter encoding and decoding the game's
// save record in memory, the same typical record as the C++ side (5 tractors, 3 environments).
// bench_save_codec compiles this file with mcs as Assembly-CSharp.exe (so the formatter records
// the game's library name) and runs it with mono:
//
//   mono Assembly-CSharp.exe ITERATIONS    prints "<microseconds per encode+decode> <bytes>"
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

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
    public int ID;
    public int UnlockPrice;
    public bool isLocked;
}

[Serializable]
public class PlayerDataSerializeable {
    public int PlayerGold = 10000;
    public int PlayerCash = 100000;
    public int Rank = 1;
    public int xpoints;
    public List<PlayerCar> CarsList = new List<PlayerCar>();
    public List<PlayerEnvironment> envioronmentList = new List<PlayerEnvironment>();
    public int CurrentSelectedVehicle = 1;
    public int LastUnlockedVehicle = 1;
    public int CurrentMode = 1;
    public int CurrentEnvironment = 1;
    public int SelectedControl;
    public bool isSoundOn = true;
    public bool isMusicOn = true;
    public bool isRemoveAds;
    public bool isPromoClicked;
    public int currentSelectMountainLevel = 1;
    public int currentSelectLevel = 1;
    public bool isRateUSDone;
    public int LastUnlockedLevel = 1;
    public int LastUnlockedMountainLevel = 1;
    public bool isHighQuality;
    public float BestTime = 500000f;
    public bool isNotFirstTime;
    public float SensitivityValue;
}

public static class SaveCodecReference {
    static PlayerDataSerializeable Typical() {
        var p = new PlayerDataSerializeable();
        for (int i = 1; i <= 5; ++i) {
            p.CarsList.Add(new PlayerCar { ID = i, UnlockPrice = i * 2500, UpgradePrice = i * 900, UpgradeLevel = i % 3,
                                          Speed = 100f + i, Acceleration = 20f + i, Control = 40f + i, N2O = 30f,
                                          isLocked = i > 1, isFullyUpgraded = false });
        }
        for (int i = 1; i <= 3; ++i) p.envioronmentList.Add(new PlayerEnvironment { ID = i, UnlockPrice = i * 1500, isLocked = i > 1 });
        return p;
    }

    public static int Main(string[] args) {
        int n = args.Length > 0 ? int.Parse(args[0]) : 20000;
        var formatter = new BinaryFormatter();
        var record = Typical();
        long bytes = 0;
        for (int i = 0; i < n / 10 + 100; ++i) {  // warm-up: JIT and the formatter's caches
            var s = new MemoryStream();
            formatter.Serialize(s, record);
            s.Position = 0;
            formatter.Deserialize(s);
        }
        var clock = Stopwatch.StartNew();
        for (int i = 0; i < n; ++i) {
            var s = new MemoryStream();
            formatter.Serialize(s, record);
            bytes = s.Length;
            s.Position = 0;
            var back = (PlayerDataSerializeable)formatter.Deserialize(s);
            if (back.CarsList.Count != 5) return 1;
        }
        clock.Stop();
        Console.WriteLine("{0:F3} {1}", clock.Elapsed.TotalMilliseconds * 1000.0 / n, bytes);
        return 0;
    }
}
